// libFuzzer target: the headless runner's script parser on arbitrary bytes.
//
// Whatever the input, parsing must not crash, and what it accepts must be a
// script the runner can play: times that never go back, positions on the
// page, key codes that fit a byte, named files for shots and dumps.  What it
// refuses must name the line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/script.h"
#include "platform/screen.h"

using namespace platform;

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Script script;
    std::string error;
    if (!parseScript(text, script, error)) {
        require(error.rfind("line ", 0) == 0);
        return 0;
    }
    require(error.empty());
    const platform::WallClock& c = script.clock;
    require(c.hour >= 0 && c.hour <= 23 && c.minute >= 0 && c.minute <= 59);
    require(c.second >= 0 && c.second <= 59 && c.hundredth >= 0 && c.hundredth <= 99);
    require(c.month >= 1 && c.month <= 12 && c.day >= 1 && c.day <= 31);

    int64_t last = 0;
    for (const ScriptEvent& e : script.events) {
        require(e.atMicros >= last);
        last = e.atMicros;
        require(e.line >= 1);
        switch (e.kind) {
        case EventKind::Key:
            require(e.ascii >= 0 && e.ascii <= 255 && e.scan >= 0 && e.scan <= 255);
            break;
        case EventKind::Move:
        case EventKind::Click:
            require(e.x >= 0 && e.x < platform::ScreenWidth);
            require(e.y >= 0 && e.y < platform::ScreenHeight);
            break;
        case EventKind::Shot:
        case EventKind::Dump:
            require(!e.file.empty());
            break;
        case EventKind::Close:
            break;
        }
    }
    return 0;
}
