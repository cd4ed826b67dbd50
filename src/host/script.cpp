/*
 * Turns script text into a Script, its settings and its events in time order, and passes input
 * events on to the platform. parseScript cuts the text into lines for ScriptLines::add, which
 * numbers them and calls parseLine; an `at` line goes on to parseEvent. The line number, the last
 * time and the flags about settings live in ScriptLines between calls, so the lines of one script
 * must go through one object in order. The first bad line ends parseScript with false and a
 * message, while what earlier lines stored stays in the Script.
 */
#include "host/script.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "host/base64.h"
#include "platform/screen.h"
#include "platform/text_lines.h"

namespace platform {

namespace {

// A '#' at the start of a word begins a comment that runs to the end of the line.
std::string withoutComment(const std::string& line) {
    // The '#' counts only at the line's start or after a blank, so a file name like a#1.png stays
    // whole.
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
            return line.substr(0, i);
    return line;
}

// Reads the words of one line from left to right.
struct LineReader {
    // Held by reference, so the string must outlive the reader. It stands before text because text
    // is built from it, and as text is a prefix of it, pos is a valid index into both.
    const std::string& raw;   // the line as it stands
    std::string text = withoutComment(raw);
    size_t pos = 0;

    static bool blank(char c) { return c == ' ' || c == '\t'; }
    void skipBlanks() {
        while (pos < text.size() && blank(text[pos])) ++pos;
    }
    // Gives an empty string when no word is left. pos stops on the blank after the word, which is
    // the one blank restAfterOneBlank then skips.
    std::string word() {
        skipBlanks();
        const size_t start = pos;
        while (pos < text.size() && !blank(text[pos])) ++pos;
        return text.substr(start, pos - start);
    }
    bool atEnd() {
        skipBlanks();
        return pos >= text.size();
    }
    // The rest of the line after exactly one blank, as it stands (a '#'
    // in it is text too).
    std::string restAfterOneBlank() const {
        // Reads raw, not text, so a '#' survives. With two blanks after `type`, the second one
        // belongs to the text to type.
        if (pos < raw.size() && blank(raw[pos])) return raw.substr(pos + 1);
        return {};
    }
    // The rest of the line without the blanks around it.
    std::string restTrimmed() {
        skipBlanks();
        size_t end = text.size();
        while (end > pos && blank(text[end - 1])) --end;
        // pos stays in front of the returned text; a caller that has consumed it must move pos to
        // the end itself, or atEnd still sees words left.
        return text.substr(pos, end - pos);
    }
};

bool allDigits(const std::string& s) {
    // Refusing the empty string is what makes a lone "-" in integer, or "1." and ".5" in seconds,
    // fail.
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

std::optional<int> integer(const std::string& word, int low, int high) {
    std::string digits = word;
    bool negative = false;
    if (!digits.empty() && digits[0] == '-') {
        negative = true;
        digits.erase(0, 1);
    }
    // Nine digits reach at most 999999999, which fits an int, so atoi cannot overflow. Leading
    // zeros count towards the nine.
    if (!allDigits(digits) || digits.size() > 9) return std::nullopt;
    const int value = (negative ? -1 : 1) * std::atoi(digits.c_str());
    if (value < low || value > high) return std::nullopt;
    return value;
}

// Seconds as "digits" or "digits.digits", in microseconds.
std::optional<int64_t> seconds(const std::string& word) {
    const size_t dot = word.find('.');
    const std::string whole = word.substr(0, dot);
    const std::string fraction = dot == std::string::npos ? "0" : word.substr(dot + 1);
    // Nine whole digits keep the result below 10^15 microseconds, well inside int64_t. The
    // fraction may be of any length.
    if (!allDigits(whole) || !allDigits(fraction) || whole.size() > 9) return std::nullopt;
    // Rounded, not cut off: most decimal fractions have no exact double, and cutting could lose a
    // microsecond. "1.5" gives 1500000.
    return std::llround(std::strtod(word.c_str(), nullptr) * 1e6);
}

// "a:b:c" style fields of fixed widths separated by one character.
bool fields(const std::string& text, char separator, std::initializer_list<size_t> widths,
            std::vector<int>& values) {
    values.clear();
    size_t pos = 0;
    bool first = true;
    for (size_t width : widths) {
        if (!first) {
            if (pos >= text.size() || text[pos] != separator) return false;
            ++pos;
        }
        first = false;
        // pos cannot be past the end here, which substr would throw on: it grows only over
        // characters already found. A short last part fails the width test.
        const std::string part = text.substr(pos, width);
        if (part.size() != width || !allDigits(part)) return false;
        values.push_back(std::atoi(part.c_str()));
        pos += width;
    }
    // Text left over after the last field is refused, so "12:30:055" does not pass as 12:30:05.
    return pos == text.size();
}

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1..12, as it indexes the table unchecked.
int daysInMonth(int month, int year) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leapYear(year) ? 29 : days[month - 1];
}

}  // namespace

bool parseClock(const std::string& word, WallClock& clock, std::string& problem) {
    std::vector<int> v;
    if (!fields(word, ':', {2, 2, 2}, v)) {
        // Second try, for the form with hundredths: "12:30:05.25" gives 12, 30, 5 from its first
        // eight characters and 25 from the last two. fields clears v, so nothing stays from the
        // first try. The length is tested before word[8] and substr(9) are reached.
        if (!fields(word.substr(0, 8), ':', {2, 2, 2}, v) || word.size() != 11 ||
            word[8] != '.' || !allDigits(word.substr(9))) {
            problem = "clock wants HH:MM:SS.CC, got '" + word + "'";
            return false;
        }
        v.push_back(std::atoi(word.substr(9).c_str()));
    } else {
        // Hundredths default to 0, so v has four values on both paths.
        v.push_back(0);
    }
    // Hundredths need no test, as two digits cannot pass 99. The clock is written only after this,
    // so a refused word leaves it as it was.
    if (v[0] > 23 || v[1] > 59 || v[2] > 59) {
        problem = "clock time out of range: '" + word + "'";
        return false;
    }
    clock.hour = v[0];
    clock.minute = v[1];
    clock.second = v[2];
    clock.hundredth = v[3];
    return true;
}

bool parseDate(const std::string& word, WallClock& clock, std::string& problem) {
    std::vector<int> v;
    if (!fields(word, '-', {2, 2, 4}, v)) {
        problem = "date wants MM-DD-YYYY, got '" + word + "'";
        return false;
    }
    // The month is tested before daysInMonth uses it. 02-29-2024 passes, while 02-29-2023 fails as
    // that month has 28 days.
    if (v[2] < 1000 || v[0] < 1 || v[0] > 12 || v[1] < 1 || v[1] > daysInMonth(v[0], v[2])) {
        problem = "no such date: '" + word + "'";
        return false;
    }
    clock.month = v[0];
    clock.day = v[1];
    clock.year = v[2];
    return true;
}

namespace {

// A table is read only that far by the program; a longer one is no table a
// recording holds.  The text is looked at no further than the base64 of
// that many bytes can reach; the bound itself is on the bytes it holds.
constexpr size_t MaxTableText = (MaxTableBytes + 2) / 3 * 4;

bool parsePosition(LineReader& reader, ScriptEvent& event, std::string& problem) {
    const std::string xs = reader.word(), ys = reader.word();
    const auto x = integer(xs, 0, ScreenWidth - 1);
    const auto y = integer(ys, 0, ScreenHeight - 1);
    if (!x || !y) {
        problem = "a position is X Y with X 0.." + std::to_string(ScreenWidth - 1) + " and Y 0.." +
                  std::to_string(ScreenHeight - 1) + ", got '" + xs + " " + ys + "'";
        return false;
    }
    event.x = *x;
    event.y = *y;
    return true;
}

// One `at` line: its events go to `script`.
bool parseEvent(LineReader& reader, int line, int64_t& lastTime, Script& script,
                std::string& problem) {
    const std::string timeWord = reader.word();
    const auto time = seconds(timeWord);
    if (!time) {
        problem = "'at' wants a time in seconds (e.g. 1.5), got '" + timeWord + "'";
        return false;
    }
    // Equal times are allowed, and such events keep the order of their lines.
    if (*time < lastTime) {
        problem = "time " + timeWord +
                  " is earlier than the line before: the lines must come in time order";
        return false;
    }
    lastTime = *time;

    ScriptEvent event;
    event.atMicros = *time;
    event.line = line;
    const std::string what = reader.word();
    if (what == "key") {
        const std::string as = reader.word(), ss = reader.word();
        const auto ascii = integer(as, 0, 255);
        const auto scan = integer(ss, 0, 255);
        if (!ascii || !scan) {
            problem = "key wants an ASCII code and a scan code 0..255, got '" + as + " " + ss + "'";
            return false;
        }
        event.kind = EventKind::Key;
        event.ascii = *ascii;
        event.scan = *scan;
        script.events.push_back(event);
    } else if (what == "type") {
        const std::string text = reader.restAfterOneBlank();
        // The text came from raw, so pos is moved by hand to keep the end-of-line test below from
        // seeing it as unexpected words.
        reader.pos = reader.text.size();
        bool any = false;
        // Each character with a scan code becomes its own Key event, all with this line's time.
        // The others are dropped, and the line fails only when none is left.
        for (char c : text) {
            const int scan = usScanCode(c);
            if (scan == 0) continue;
            event.kind = EventKind::Key;
            // Through unsigned char, so that a byte above 127 cannot become a negative code.
            event.ascii = static_cast<unsigned char>(c);
            event.scan = scan;
            script.events.push_back(event);
            any = true;
        }
        if (!any) {
            problem = "type has no printable characters to type";
            return false;
        }
    } else if (what == "move" || what == "click") {
        if (!parsePosition(reader, event, problem)) return false;
        event.kind = what == "move" ? EventKind::Move : EventKind::Click;
        // The button word is optional; without it, as with "left", the event keeps its default
        // button.
        if (what == "click" && !reader.atEnd()) {
            const std::string button = reader.word();
            if (button == "right")
                event.button = MouseButton::Right;
            else if (button != "left") {
                problem = "click button is left or right, got '" + button + "'";
                return false;
            }
        }
        script.events.push_back(event);
    } else if (what == "shot" || what == "dump") {
        event.kind = what == "shot" ? EventKind::Shot : EventKind::Dump;
        // The name runs to the end of the line and may hold blanks, but a '#' after a blank cuts
        // it off.
        event.file = reader.restTrimmed();
        reader.pos = reader.text.size();
        if (event.file.empty()) {
            problem = what + " wants a file name";
            return false;
        }
        script.events.push_back(event);
    } else if (what == "close") {
        event.kind = EventKind::Close;
        script.events.push_back(event);
    } else {
        problem = what.empty() ? "'at' wants an event after the time"
                               : "unknown event '" + what + "'";
        return false;
    }
    // The event is already in the script by now, so a false return from here can leave it there.
    if (!reader.atEnd()) {
        problem = "unexpected '" + reader.restTrimmed() + "' at the end of the line";
        return false;
    }
    return true;
}

// A word of a `made-by` line: printable, no longer than a name or version is.
bool makerWord(const std::string& word) {
    if (word.empty() || word.size() > 40) return false;
    for (unsigned char c : word)
        if (c <= ' ' || c >= 127) return false;
    return true;
}

bool parseLine(const std::string& text, int line, int64_t& lastTime, bool settingsClosed,
               bool& atSeen, Script& script, std::string& problem) {
    LineReader reader{text};
    // A blank or comment-only line is accepted, and add has still counted it.
    if (reader.atEnd()) return true;
    const std::string command = reader.word();
    if (command == "at") {
        atSeen = true;
        return parseEvent(reader, line, lastTime, script, problem);
    }
    if (settingsClosed && (command == "made-by" || command == "clock" || command == "date" ||
                           command == "nomouse" || command == "table")) {
        problem = command + " must come before the first 'at' line of a live script";
        return false;
    }
    if (command == "made-by") {
        const std::string program = reader.word(), version = reader.word();
        // Applies even while settings are open: made-by is refused after an `at` line, whereas
        // clock, date, nomouse and table are then still taken.
        if (atSeen) {
            problem = "made-by must come before the first 'at' line";
            return false;
        }
        if (!makerWord(program) || !makerWord(version)) {
            problem = "made-by wants the program and its version, as in 'made-by kelpar 1.0.0'";
            return false;
        }
        script.madeBy.program = program;
        script.madeBy.version = version;
    } else if (command == "clock" || command == "date") {
        const std::string value = reader.word();
        const bool ok = command == "clock" ? parseClock(value, script.clock, problem)
                                           : parseDate(value, script.clock, problem);
        if (!ok) return false;
    } else if (command == "nomouse") {
        script.mouse = false;
    } else if (command == "table") {
        const std::string value = reader.word();
        if (value == "none") {
            script.table = StartTable::Missing;
            script.tableBytes.clear();
        } else if (value == "empty") {
            // An empty table is given but holds no bytes, which is kept distinct from a missing
            // one.
            script.table = StartTable::Given;
            script.tableBytes.clear();
        } else if (!value.empty() && value.size() <= MaxTableText &&
                   base64Decode(value, script.tableBytes, Base64Alphabet::Standard) &&
                   script.tableBytes.size() <= MaxTableBytes) {
            // The text length is tested before decoding, so an overlong word costs no decoding.
            // The bytes are tested again because the text limit is rounded up to whole groups of
            // four: a limit of 100 bytes would allow 136 characters, which can hold 102.
            script.table = StartTable::Given;
        } else {
            problem = "table wants 'none', 'empty' or the table's bytes in base64 (at most " +
                      std::to_string(MaxTableBytes) + " bytes)";
            return false;
        }
    } else {
        problem = "unknown command '" + command + "'";
        return false;
    }
    if (!reader.atEnd()) {
        problem = "unexpected '" + reader.restTrimmed() + "' at the end of the line";
        return false;
    }
    return true;
}

}  // namespace

const char* programVersion() { return KELPAR_VERSION; }

// parseLine must be able to read this line back, so name and version each have to pass makerWord.
std::string madeByLine() { return std::string("made-by ") + ProgramName + " " + programVersion(); }

std::string otherMaker(const MadeBy& madeBy) {
    // Any difference in name or version gives the notice, older or newer alike; a recording that
    // names no maker gives an empty string.
    if (!madeBy.said() || (madeBy.program == ProgramName && madeBy.version == programVersion()))
        return {};
    return "the recording was made by " + madeBy.program + " " + madeBy.version +
           " and is replayed by " + ProgramName + " " + programVersion() +
           ": another version may play it differently";
}

bool madeByNewer(const MadeBy& madeBy) {
    if (madeBy.program != ProgramName) return false;
    // Dotted numbers, compared number by number ("1.10.0" after "1.9.2").
    const std::string mine = programVersion(), theirs = madeBy.version;
    // Each round reads one number from both versions, and the first difference decides. With
    // "1.9.2" here and "1.10.0" there, 1 equals 1, then 10 beats 9 and the answer is true. A
    // version that has run out gives 0, so "1.2" equals "1.2.0".
    size_t a = 0, b = 0;
    while (a < mine.size() || b < theirs.size()) {
        unsigned long long x = 0, y = 0;
        while (a < mine.size() && mine[a] != '.') x = x * 10 + unsigned(mine[a++] - '0') % 10;
        while (b < theirs.size() && theirs[b] != '.') {
            if (theirs[b] < '0' || theirs[b] > '9') return false;   // no version we can order
            y = y * 10 + unsigned(theirs[b++] - '0');
            // Stops before a long run of digits can overflow y; so large a number counts as newer.
            if (y > 1000000000ULL) return true;
        }
        if (y != x) return y > x;
        // Steps over the dot. An index may run past its string's end, which the < tests allow for.
        ++a;
        ++b;
    }
    return false;
}

bool parseScript(const std::string& text, Script& script, std::string& error) {
    script = Script{};
    error.clear();
    // One line at a time, as a text file is read (a line feed ends a line,
    // a carriage return before it is dropped): what the script holds costs
    // memory, its blank lines and comments do not.
    ScriptLines lines;
    std::string lineText;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        // next is fixed before end is altered. For "a\r\nb" end is 2 and next 3; dropping the
        // carriage return makes end 1, giving "a", and the next round gives "b" without needing a
        // line feed.
        const size_t next = end == std::string::npos ? text.size() : end + 1;
        if (end == std::string::npos) end = text.size();
        if (end > start && text[end - 1] == '\r') --end;
        lineText.assign(text, start, end - start);
        if (!lines.add(lineText, script, error)) return false;
        start = next;
    }
    return true;
}

namespace {

// The problem as a terminal can show it: bytes outside printable ASCII as
// \xHH, and a backslash doubled.
std::string printable(const std::string& text) {
    std::string shown;
    // unsigned char keeps a high byte positive, so it prints as two hex digits instead of a
    // sign-extended value.
    for (unsigned char c : text) {
        if (c == '\\') {
            shown += "\\\\";
        } else if (c >= 32 && c < 127) {
            shown += char(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            shown += escape;
        }
    }
    return shown;
}

}  // namespace

bool ScriptLines::add(const std::string& lineText, Script& script, std::string& error) {
    // Counted before parsing, so the number in a message and in the events is that of the current
    // line.
    ++line;
    std::string problem;
    if (!parseLine(lineText, line, lastTime, settingsClosed, atSeen, script, problem)) {
        error = "line " + std::to_string(line) + ": " + printable(problem);
        return false;
    }
    return true;
}

bool feedInput(const ScriptEvent& event) {
    switch (event.kind) {
    case EventKind::Key:
        // The casts lose nothing for parsed events, whose codes parseEvent keeps within 0..255.
        pushKey(static_cast<uint8_t>(event.ascii), static_cast<uint8_t>(event.scan));
        return true;
    case EventKind::Move:
        mouseMovedTo(event.x, event.y);
        return true;
    case EventKind::Click:
        // The move comes first so that the press happens at the event's own position.
        mouseMovedTo(event.x, event.y);
        mouseButtonDown(event.button);
        return true;
    default:
        // Shots, dumps and closing are not input; false leaves them to the caller.
        return false;
    }
}

}  // namespace platform
