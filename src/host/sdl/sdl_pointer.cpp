/*
 * Fits a centred 4:3 picture into a window and maps window positions through that same fit to page
 * pixels.
 */
#include "host/sdl/sdl_pointer.h"

#include <algorithm>

#include "platform/screen.h"

namespace platform::sdl {

namespace {

int floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return static_cast<int>(q);
}

}  // namespace

Rect letterbox(int w, int h) {
    Rect box;
    if (w <= 0 || h <= 0) return box;
    // Cross-multiplied to stay in whole numbers: 1920 x 1080 gives 5760 >= 4320, so the height
    // limits and the box is 1440 x 1080 at x 240.
    if (static_cast<int64_t>(w) * 3 >= static_cast<int64_t>(h) * 4) {
        box.h = h;
        box.w = std::max(1, static_cast<int>(static_cast<int64_t>(h) * 4 / 3));
    } else {
        box.w = w;
        box.h = std::max(1, static_cast<int>(static_cast<int64_t>(w) * 3 / 4));
    }
    box.x = (w - box.w) / 2;
    box.y = (h - box.h) / 2;
    return box;
}

void windowToPage(int windowX, int windowY, int windowW, int windowH, int& pageX, int& pageY) {
    const Rect box = letterbox(windowW, windowH);
    // Only a window without area gives width 0, so the divisions below never see a zero.
    if (box.w == 0) {
        pageX = pageY = 0;
        return;
    }
    pageX = floorDiv(static_cast<int64_t>(windowX - box.x) * ScreenWidth, box.w);
    pageY = floorDiv(static_cast<int64_t>(windowY - box.y) * ScreenHeight, box.h);
    pageX = std::clamp(pageX, 0, ScreenWidth - 1);
    pageY = std::clamp(pageY, 0, ScreenHeight - 1);
}

}  // namespace platform::sdl
