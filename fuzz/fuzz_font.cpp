// libFuzzer target: arbitrary bytes as a font file, placed into a store as
// the first font and (their second half) as the second, then drawn with a
// fixed text in every direction, at scales 1 to 3, plain, underlined and
// justified, with one and two colours and fonts, at places on and around the
// edges of the page.
//
// Whatever the bytes, drawing must stay inside the store and the page, give
// the caller back x and y, and end the program only for a font kind the
// renderer does not know; inputs of such a kind are not drawn.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "platform/backend.h"
#include "platform/machine.h"
#include "platform/screen.h"
#include "toolkit/font_file.h"
#include "toolkit/font_text.h"

namespace {

void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz_font: %s\n", what);
        std::abort();
    }
}

// The machine has no use for a backend while text is drawn; the only way
// to reach one is the fatal error's wait for a key.
class NoBackend : public platform::Backend {
public:
    [[noreturn]] static void reached() {
        require(false, "drawing a font of a known kind ended the program");
        std::abort();
    }
    int64_t nowMicros() override { return 0; }
    void waitUntil(int64_t) override { reached(); }
    void frameSync() override {}
    void queueTone(int, int64_t, int64_t, double) override {}
    platform::WallClock wallClockAtStart() override { return {}; }
    bool mouseInstalled() override { return false; }
};

// Whether the renderer may be given the font `id` as its first font: it
// either has no font there (and draws nothing) or a font of a known kind.
bool drawable(const toolkit::FontStore& store, int id) {
    const int upper = store.upperBound();
    if (id < 2 || id > toolkit::LastFontId || id > upper) return true;
    const long d = store.element[size_t(id)];
    const long end = id + 1 <= upper ? std::min<long>(upper, store.element[size_t(id) + 1]) : upper;
    if (d < 0 || d + 8 > end) return true;
    const int kind = store.element[size_t(d + 8)];
    return kind == 168 || kind == 174 || kind == 204 || kind == 145;
}

const std::string Text =
    "LEVEL: 1 \x1b|Ab\x1b\\ qy \x1b|\x01\x1b\x7f\x80\xc8\xff~ 12 \x1b\\  end\x1b";

struct Place {
    int x, y;
};
constexpr Place Places[] = {{0, 0}, {630, 340}, {-12, 345}, {636, -6}, {320, 175}, {2, 300}, {600, 8}};
constexpr int ColourPairs[] = {14, 14 + 16 * 4, 0x7F};
constexpr int FontSelects[] = {2, 2 + 16 * 3, 3 + 16 * 2, 3};
constexpr int LineModes[] = {0, -1, -3};

bool machineReady = false;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static NoBackend noBackend;
    if (!machineReady) {
        platform::setBackend(&noBackend);
        platform::resetMachine();
        platform::setGraphicsMode();
        machineReady = true;
    }

    toolkit::FontStore store;
    int id = 0, status = 0;
    toolkit::placeFont(store, data, size, id, status);
    const size_t half = size / 2;
    status = 0;
    toolkit::placeFont(store, data + half, size - half, id, status);
    require(store.upperBound() <= toolkit::MaxStoreBound, "the store grew past its bound");

    int combination = 0;
    for (int scale = 1; scale <= 3; ++scale)
        for (int direction = 0; direction <= 3; ++direction)
            for (int lineMode : LineModes) {
                const Place place = Places[combination % std::size(Places)];
                int fontSelect = FontSelects[combination % std::size(FontSelects)];
                int colourPair = ColourPairs[combination % std::size(ColourPairs)];
                ++combination;
                const int first = fontSelect > 10 ? fontSelect % 16 : fontSelect;
                if (!drawable(store, first)) continue;
                int x = place.x, y = place.y, s = scale, l = lineMode, dir = direction;
                toolkit::drawFontText(store, Text, x, y, colourPair, fontSelect, s, l, dir);
                require(x == place.x && y == place.y, "x or y did not come back");
                require(s == scale, "the scale changed");
                require(lineMode >= -1 ? (l == lineMode && dir == direction) : (l == 0 && dir == 0),
                        "lineMode or direction came back wrong");
            }
    return 0;
}
