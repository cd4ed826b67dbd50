/*
 * Turns a session's input into script text, which emit puts into the open file or, without one,
 * hands to the sink. open and start first close whatever was running, then write the header where
 * one is due and forget the last pointer place. Keys and clicks become lines at once, while a move
 * is only held until endStep, quit or reached writes it, so the caller has to end its steps. With
 * neither file nor sink, lines are dropped.
 */
#include "host/script_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "host/base64.h"
#include "platform/files.h"
#include "platform/screen.h"

namespace platform {

std::string scriptSeconds(int64_t micros) {
    // The remainder is padded to six digits: 5000 gives "0.005000", where an unpadded 5000 would
    // read as half a second.
    char text[40];
    std::snprintf(text, sizeof text, "%lld.%06lld", static_cast<long long>(micros / 1000000),
                  static_cast<long long>(micros % 1000000));
    return text;
}

TableAtStart tableAtStart(const std::string& path) {
    // The same read as the game's: the same bytes, never waiting on a FIFO.
    TableAtStart table;
    std::string reason;
    switch (readKeptFile(path, MaxTableBytes, table.bytes, reason)) {
    case KeptFileRead::Missing: table.kind = StartTable::Missing; break;
    case KeptFileRead::Read: table.kind = StartTable::Given; break;
    case KeptFileRead::Unreadable:
        // kind stays Unsaid here; together with a filled reason that is what makes open refuse.
        table.bytes.clear();
        table.unreadable = path + ": " + reason;
        break;
    }
    return table;
}

ScriptWriter::~ScriptWriter() { close(); }

std::string scriptHeader(const WallClock& start, const TableAtStart& table) {
    char times[64];
    std::snprintf(times, sizeof times, "clock %02d:%02d:%02d.%02d\ndate %02d-%02d-%04d\n",
                  start.hour, start.minute, start.second, start.hundredth, start.month, start.day,
                  start.year);
    std::string text =
        "# A game recorded by kelpar; replay it with kelpar-headless --script FILE\n" +
        madeByLine() + "\n" + times;
    // Unsaid adds no line. An empty table needs its own word, since base64 of no bytes would leave
    // nothing after `table`.
    if (table.kind == StartTable::Missing)
        text += "table none\n";
    else if (table.kind == StartTable::Given && table.bytes.empty())
        text += "table empty\n";
    else if (table.kind == StartTable::Given)
        text += "table " + base64Encode(table.bytes) + "\n";
    return text;
}

std::string reachedLine(int64_t atMicros) { return "# reached " + scriptSeconds(atMicros) + "\n"; }

bool ScriptWriter::open(const std::string& path, const WallClock& start, std::string& error,
                        const TableAtStart& table) {
    close();
    // Both refusals come before fopen, whose "w" mode would already have emptied an existing file
    // at this path.
    if (table.kind == StartTable::Unsaid && !table.unreadable.empty()) {
        error = "cannot record the game: the top-ten table " + table.unreadable +
                " cannot be read, and a replay could not start from the same table";
        return false;
    }
    if (table.bytes.size() > MaxTableBytes) {
        error = "cannot record the game: its top-ten table is longer than a recording holds";
        return false;
    }
    file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    emit(scriptHeader(start, table));
    movePending = false;
    // No clamped place is -1, so the first move is written even when it goes to (0, 0).
    lastX = lastY = -1;
    return true;
}

void ScriptWriter::start(Sink to, const WallClock& startClock, const TableAtStart& table,
                         bool continuing) {
    close();
    sink = std::move(to);
    if (!continuing) emit(scriptHeader(startClock, table));
    movePending = false;
    lastX = lastY = -1;
}

void ScriptWriter::close() {
    // Clearing both outputs makes isOpen false, and the null check lets close run again without
    // harm.
    sink = nullptr;
    if (file == nullptr) return;
    std::fclose(file);
    file = nullptr;
}

void ScriptWriter::emit(const std::string& text) {
    if (file != nullptr) {
        std::fputs(text.c_str(), file);
        std::fflush(file);
    } else if (sink) {
        sink(text);
    }
}

void ScriptWriter::line(int64_t atMicros, const std::string& what) {
    if (!isOpen()) return;
    emit("at " + scriptSeconds(atMicros) + " " + what + "\n");
}

void ScriptWriter::key(int64_t atMicros, int ascii, int scan) {
    line(atMicros, "key " + std::to_string(ascii) + " " + std::to_string(scan));
}

void ScriptWriter::click(int64_t atMicros, int x, int y, MouseButton button) {
    x = std::clamp(x, 0, ScreenWidth - 1);
    y = std::clamp(y, 0, ScreenHeight - 1);
    // A move held from earlier in the step is overtaken by the click's own.
    movePending = false;
    // The click itself puts the pointer here, so a later move to the same pixel writes no line.
    lastX = x;
    lastY = y;
    line(atMicros, "click " + std::to_string(x) + " " + std::to_string(y) +
                       (button == MouseButton::Left ? " left" : " right"));
}

void ScriptWriter::move(int x, int y) {
    // A second move in the same step replaces the first.
    movePending = true;
    pendingX = std::clamp(x, 0, ScreenWidth - 1);
    pendingY = std::clamp(y, 0, ScreenHeight - 1);
}

void ScriptWriter::endStep(int64_t atMicros) {
    if (!movePending) return;
    movePending = false;
    // A pointer that left (10, 20) and came back within the step leaves no line.
    if (pendingX == lastX && pendingY == lastY) return;
    lastX = pendingX;
    lastY = pendingY;
    line(atMicros, "move " + std::to_string(pendingX) + " " + std::to_string(pendingY));
}

void ScriptWriter::quit(int64_t atMicros) {
    // The held move has to stand before the close line.
    endStep(atMicros);
    line(atMicros, "close");
}

void ScriptWriter::reached(int64_t atMicros) {
    if (!isOpen()) return;
    // The move goes first, so that the mark never precedes input that belongs to its time.
    endStep(atMicros);
    emit(reachedLine(atMicros));
}

}  // namespace platform
