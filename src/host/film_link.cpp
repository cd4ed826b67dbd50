/*
 * Packs a recorded script into a compact byte string, unpacks such a string, and writes a script
 * as text. The packer keeps kinds, times and carried data in three separate strings and joins them
 * at the end, and the unpacker reads them back in the same order, so the two must change together.
 * Both follow the pointer from (0, 0), because moves and pixel clicks are stored as steps from its
 * last place. Read failures gather in one flag, and the rebuilt text must parse as a script before
 * it is accepted.
 */
#include "host/film_link.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "host/base64.h"
#include "host/script_writer.h"
#include "platform/screen.h"

namespace platform {

namespace {

// The centres of the sea's cells as format 1 names them: 9 columns from
// x 255 in steps of 41, 8 rows from y 40 in steps of 31 (the game's own
// board; a test holds the two together).  A click there is one byte.
constexpr int SeaColumns = 9, SeaRows = 8;
constexpr int FirstCentreX = 255, CentreStepX = 41, FirstCentreY = 40, CentreStepY = 31;

// Gives row * 9 + column for a point exactly on a cell's centre, else -1. For example (337, 71) is
// column 2, row 1, so cell 11.
int seaCellAt(int x, int y) {
    if ((x - FirstCentreX) % CentreStepX != 0 || (y - FirstCentreY) % CentreStepY != 0) return -1;
    const int col = (x - FirstCentreX) / CentreStepX, row = (y - FirstCentreY) / CentreStepY;
    // The remainder test alone would let in points a whole step outside the sea: x 214 leaves no
    // remainder but is column -1.
    if (x < FirstCentreX || y < FirstCentreY || col >= SeaColumns || row >= SeaRows) return -1;
    return row * SeaColumns + col;
}

// What an event is, in the low four bits of its kind byte.
enum Kind : uint8_t {
    // These values are written into packed films, so changing one changes the meaning of films
    // already made. They must stay below 16, as the unit takes the bits above.
    KeyEvent = 0,
    MoveEvent = 1,
    ClickAt = 2,        // a pixel, left button
    RightClickAt = 3,   // a pixel, right button
    ClickCell = 4,      // a sea cell's centre, left button
    RightClickCell = 5,
    ShotEvent = 6,
    DumpEvent = 7,
    CloseEvent = 8,
};

// The units of a time step, in the high bits of the kind byte.
constexpr int64_t Units[4] = {1, 10000, 4000, 1000};

// Tries the units from the coarsest down and falls back to single microseconds. A step of 20000
// takes unit 1 with count 2, and 12000 takes unit 2 with count 3. A step of 0 takes unit 1 with
// count 0.
int unitFor(int64_t step) {
    for (int u : {1, 2, 3})
        if (step % Units[u] == 0) return u;
    return 0;
}

// Writes seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
// 0x02, and anything below 128 is one byte.
void putNumber(std::string& out, uint64_t n) {
    while (n >= 0x80) {
        out.push_back(char((n & 0x7f) | 0x80));
        n >>= 7;
    }
    out.push_back(char(n));
}

// Folds the sign into the lowest bit, so that short steps either way stay short: 0, -1, 1, -2
// become 0, 1, 2, 3. Adding 1 before negating keeps the smallest int64_t from overflowing.
uint64_t zigzag(int64_t n) { return n >= 0 ? uint64_t(n) << 1 : (uint64_t(-(n + 1)) << 1) | 1; }
int64_t unzigzag(uint64_t n) { return (n & 1) ? -int64_t(n >> 1) - 1 : int64_t(n >> 1); }

void putText(std::string& out, const std::string& text) {
    putNumber(out, text.size());
    out += text;
}

// Reads what the packer wrote, never past its end.
struct Reader {
    // A reference, so the packed string must outlive the reader.
    const std::string& bytes;
    size_t at = 0;
    // Once set it stays set, and reads that fail give 0 or an empty string. Callers can therefore
    // read several fields and test it once.
    bool bad = false;

    // Fails when the bytes run out before a last byte, or when ten bytes in a row all say that
    // more follow.
    uint64_t number() {
        uint64_t n = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (at >= bytes.size()) break;
            const auto b = uint8_t(bytes[at++]);
            n |= uint64_t(b & 0x7f) << shift;
            if ((b & 0x80) == 0) return n;
        }
        bad = true;
        return 0;
    }
    uint8_t byte() {
        if (at >= bytes.size()) {
            bad = true;
            return 0;
        }
        return uint8_t(bytes[at++]);
    }
    std::string text(size_t most) {
        const uint64_t n = number();
        // The length is compared with what is left, not added to the position first, since a huge
        // length could wrap that sum around.
        if (bad || n > most || n > bytes.size() - at) {
            bad = true;
            return {};
        }
        std::string s = bytes.substr(at, size_t(n));
        at += size_t(n);
        return s;
    }
};

}  // namespace

std::string packFilm(const Script& script) {
    std::string out;
    putText(out, script.madeBy.program);
    putText(out, script.madeBy.version);
    const WallClock& c = script.clock;
    for (int n : {c.hour, c.minute, c.second, c.hundredth, c.month, c.day, c.year})
        putNumber(out, uint64_t(n));
    putNumber(out, script.mouse ? 1 : 0);
    putNumber(out, uint64_t(script.table));
    if (script.table == StartTable::Given) putText(out, script.tableBytes);

    std::string kinds, times, carried;
    int64_t last = 0;
    int x = 0, y = 0;   // where the pointer was left by the last move or click
    for (const ScriptEvent& e : script.events) {
        // Events must be in time order: a negative step would turn into a huge unsigned count,
        // which unpackFilm refuses.
        const int64_t step = e.atMicros - last;
        last = e.atMicros;
        const int unit = unitFor(step);
        putNumber(times, uint64_t(step / Units[unit]));
        uint8_t kind = 0;
        switch (e.kind) {
        case EventKind::Key:
            kind = KeyEvent;
            putNumber(carried, uint64_t(e.ascii));
            putNumber(carried, uint64_t(e.scan));
            break;
        case EventKind::Move:
            kind = MoveEvent;
            putNumber(carried, zigzag(e.x - x));
            putNumber(carried, zigzag(e.y - y));
            x = e.x;
            y = e.y;
            break;
        case EventKind::Click: {
            const bool right = e.button == MouseButton::Right;
            const int cell = seaCellAt(e.x, e.y);
            if (cell >= 0) {
                kind = right ? RightClickCell : ClickCell;
                // A cell is below 72 and goes out as one plain byte, which the unpacker fetches
                // with byte() and not number().
                carried.push_back(char(cell));
            } else {
                kind = right ? RightClickAt : ClickAt;
                putNumber(carried, zigzag(e.x - x));
                putNumber(carried, zigzag(e.y - y));
            }
            // A click on a cell stores no step but still moves the pointer, so the next move is
            // measured from that centre. The unpacker does the same.
            x = e.x;
            y = e.y;
            break;
        }
        case EventKind::Shot:
        case EventKind::Dump:
            kind = e.kind == EventKind::Shot ? ShotEvent : DumpEvent;
            putText(carried, e.file);
            break;
        case EventKind::Close:
            kind = CloseEvent;
            break;
        }
        // The unit sits above the four kind bits: a shot whose step is in unit 2 gives 0x26.
        kinds.push_back(char(unit << 4 | kind));
    }
    // The count goes before the kinds, one byte for each event, so the reader knows where the
    // times begin.
    putNumber(out, script.events.size());
    return out + kinds + times + carried;
}

// Rebuilds the script in memory and hands back its text. The text may already be filled in when
// the last check fails, so it counts only when the result is true.
bool unpackFilm(int format, const std::string& packed, std::string& text, std::string& error) {
    if (format != FilmFormat) {
        error = format > FilmFormat ? "it was made by a newer KELPAR (link format " +
                                          std::to_string(format) + ")"
                                    : "it is of no link format KELPAR knows";
        return false;
    }
    Reader in{packed};
    Script script;
    script.madeBy.program = in.text(64);
    script.madeBy.version = in.text(64);
    WallClock& c = script.clock;
    // The fields come in the order packFilm writes them, and the mask keeps each one within an
    // int.
    for (int* field : {&c.hour, &c.minute, &c.second, &c.hundredth, &c.month, &c.day, &c.year})
        *field = int(in.number() & 0xffff);
    script.mouse = in.number() != 0;
    const uint64_t table = in.number();
    if (table > uint64_t(StartTable::Given)) in.bad = true;
    script.table = StartTable(table);
    if (script.table == StartTable::Given) script.tableBytes = in.text(MaxTableBytes);
    const uint64_t count = in.number();
    // Every event takes a kind byte and a time byte at least, and a film
    // holds no more events than its text could.
    if (in.bad || count > (packed.size() - in.at) / 2 || count > MaxFilmBytes / 16) {
        error = "the link is damaged";
        return false;
    }
    // The kinds are read by index from here on, while the reader itself skips past them to the
    // times and then to the carried data.
    const size_t kindsAt = in.at;
    in.at += size_t(count);
    // Allocated only after the count has been held against the bytes at hand.
    std::vector<int64_t> steps(static_cast<size_t>(count));
    for (size_t i = 0; i < count; ++i) {
        const auto kind = uint8_t(packed[kindsAt + i]);
        const uint64_t n = in.number();
        if (n > uint64_t(INT64_MAX) / uint64_t(Units[kind >> 4 & 3])) in.bad = true;
        steps[i] = int64_t(n) * Units[kind >> 4 & 3];
    }
    int64_t at = 0;
    int x = 0, y = 0;
    for (size_t i = 0; i < count && !in.bad; ++i) {
        const auto kind = uint8_t(packed[kindsAt + i]);
        // Compared by subtraction, because adding first could overflow the running time.
        if (steps[i] > INT64_MAX - at) {
            in.bad = true;
            break;
        }
        at += steps[i];
        ScriptEvent e;
        e.atMicros = at;
        switch (kind & 15) {
        case KeyEvent:
            e.kind = EventKind::Key;
            e.ascii = int(in.number() & 0xff);
            e.scan = int(in.number() & 0xff);
            break;
        case MoveEvent:
        case ClickAt:
        case RightClickAt:
            e.kind = (kind & 15) == MoveEvent ? EventKind::Move : EventKind::Click;
            // A move gets the left button too, but scriptText writes no button for it.
            e.button = (kind & 15) == RightClickAt ? MouseButton::Right : MouseButton::Left;
            e.x = int(x + unzigzag(in.number()));
            e.y = int(y + unzigzag(in.number()));
            if (e.x < 0 || e.y < 0 || e.x >= ScreenWidth || e.y >= ScreenHeight) in.bad = true;
            break;
        case ClickCell:
        case RightClickCell: {
            e.kind = EventKind::Click;
            e.button = (kind & 15) == RightClickCell ? MouseButton::Right : MouseButton::Left;
            const int cell = in.byte();
            if (cell >= SeaColumns * SeaRows) in.bad = true;
            // The reverse of seaCellAt: cell 11 is column 2, row 1, which gives back (337, 71).
            e.x = FirstCentreX + CentreStepX * (cell % SeaColumns);
            e.y = FirstCentreY + CentreStepY * (cell / SeaColumns);
            break;
        }
        case ShotEvent:
        case DumpEvent:
            e.kind = (kind & 15) == ShotEvent ? EventKind::Shot : EventKind::Dump;
            e.file = in.text(255);
            break;
        case CloseEvent:
            e.kind = EventKind::Close;
            break;
        default:
            in.bad = true;
        }
        // Keys, shots, dumps and the close leave the pointer where it was, as they do in packFilm.
        if (e.kind == EventKind::Move || e.kind == EventKind::Click) {
            x = e.x;
            y = e.y;
        }
        script.events.push_back(std::move(e));
    }
    // Bytes left over after the last event count as damage just as missing ones do.
    if (in.bad || in.at != packed.size()) {
        error = "the link is damaged";
        return false;
    }
    text = scriptText(script);
    // What it unpacked to must read as a script, as a recording would.
    Script check;
    std::string why;
    if (text.size() > MaxFilmBytes || !parseScript(text, check, why)) {
        error = "the link is damaged (" + why + ")";
        return false;
    }
    return true;
}

std::string scriptText(const Script& script) {
    std::string out;
    if (script.madeBy.said())
        out += "made-by " + script.madeBy.program + " " + script.madeBy.version + "\n";
    char line[96];
    const WallClock& c = script.clock;
    std::snprintf(line, sizeof line, "clock %02d:%02d:%02d.%02d\ndate %02d-%02d-%04d\n", c.hour,
                  c.minute, c.second, c.hundredth, c.month, c.day, c.year);
    out += line;
    // The mouse line appears only when there is no mouse, and a table line only for a missing or
    // given table.
    if (!script.mouse) out += "nomouse\n";
    if (script.table == StartTable::Missing) out += "table none\n";
    if (script.table == StartTable::Given)
        out += script.tableBytes.empty() ? "table empty\n"
                                         : "table " + base64Encode(script.tableBytes) + "\n";
    for (const ScriptEvent& e : script.events) {
        // The time written is the event's own, counted from the start, and not the step since the
        // one before.
        out += "at " + scriptSeconds(e.atMicros) + " ";
        switch (e.kind) {
        case EventKind::Key:
            out += "key " + std::to_string(e.ascii) + " " + std::to_string(e.scan);
            break;
        case EventKind::Move:
            out += "move " + std::to_string(e.x) + " " + std::to_string(e.y);
            break;
        case EventKind::Click:
            out += "click " + std::to_string(e.x) + " " + std::to_string(e.y) +
                   (e.button == MouseButton::Right ? " right" : " left");
            break;
        case EventKind::Shot:
            out += "shot " + e.file;
            break;
        case EventKind::Dump:
            out += "dump " + e.file;
            break;
        case EventKind::Close:
            out += "close";
            break;
        }
        out += "\n";
    }
    return out;
}

}  // namespace platform
