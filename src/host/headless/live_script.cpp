/*
 * Takes script lines from a stream while the program runs. The start call reads until the first
 * line that yields events and then closes the settings; later calls carry on with the same line
 * parser, so its line count and the closed settings hold for the whole input. A bad line is a
 * false return at the start but a thrown ScriptError once the program runs.
 */
#include "host/headless/live_script.h"

#include <cstdio>
#include <string>

namespace platform::headless {

namespace {

// A line of a script is a few dozen bytes; a driver that sends more than
// this without a line end has gone wrong, and the run stops.
constexpr size_t LongestLiveLine = 1 << 20;

}  // namespace

bool StreamFeed::nextLine(std::string& line) {
    line.clear();
    std::streambuf* buffer = in.rdbuf();
    int c = EOF;
    while (buffer && (c = buffer->sbumpc()) != EOF && c != '\n') {
        if (line.size() >= LongestLiveLine)
            throw ScriptError{"line " + std::to_string(lines.lineCount() + 1) +
                              ": longer than 1 MiB"};
        line += char(c);
    }
    // Reading the buffer directly leaves the stream's state alone, so the end is set by hand. A
    // last line without a line end is still returned.
    if (c == EOF && line.empty()) {
        in.setstate(std::ios::eofbit);
        return false;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

bool StreamFeed::readStart(Script& script, std::string& error) {
    script = Script{};
    std::string line;
    try {
        while (script.events.empty() && nextLine(line))
            if (!lines.add(line, script, error)) return false;
    } catch (const ScriptError& bad) {
        error = bad.message;
        return false;
    }
    lines.closeSettings();
    return true;
}

bool StreamFeed::readMore(Script& script) {
    const size_t before = script.events.size();
    std::string line, error;
    while (script.events.size() == before) {
        if (!nextLine(line)) return false;
        if (!lines.add(line, script, error)) throw ScriptError{error};
    }
    return true;
}

void StreamFeed::written(const ScriptEvent& event, bool ok) {
    out << "at " << secondsText(event.atMicros) << (ok ? " dumped " : " failed ") << event.file
        << std::endl;
}

std::string secondsText(int64_t micros) {
    char text[48];
    std::snprintf(text, sizeof text, "%lld.%06lld", static_cast<long long>(micros / 1000000),
                  static_cast<long long>(micros % 1000000));
    // 4000 gives "0.004000" and then "0.004"; 3000000 gives "3.000000", then "3." and "3". The
    // point stops the loop, so 10 keeps its zero.
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

}  // namespace platform::headless
