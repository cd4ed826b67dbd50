/*
 * Reads a script from a stream as it runs: readStart takes the settings up to the first event,
 * readMore goes on through the same parser, and written reports each dump on the output stream.
 */
#include "platform/headless/live_script.h"

#include <cstdio>

namespace platform::headless {

bool StreamFeed::nextLine(std::string& line) {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

bool StreamFeed::readStart(Script& script, std::string& error) {
    script = Script{};
    std::string line;
    while (script.events.empty() && nextLine(line))
        if (!lines.add(line, script, error)) return false;
    lines.closeSettings();
    return true;
}

bool StreamFeed::readMore(Script& script) {
    const size_t before = script.events.size();
    std::string line, error;
    // Lines that add no event are passed over; false means the input ended first.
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
    // 1500000 gives 1.500000, then 1.5; 2000000 loses its point too and gives 2. The point stops
    // the loop, so 10 keeps its zero.
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

}  // namespace platform::headless
