// The geometry of the desktop picture: the 640 x 350 page shown in the
// largest 4:3 rectangle of the window, black bars around it; the pointer
// drawn onto it is the machine's arrow (host/pointer.h).
#pragma once

#include "host/pointer.h"

namespace platform::sdl {

using platform::drawPointer;
using platform::PointerHeight;
using platform::PointerWidth;

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The largest 4:3 rectangle centred in a w x h area.
Rect letterbox(int w, int h);

// A window position (in the same units as windowW x windowH) as a page
// pixel: through the letterbox, clamped to the page (the bars map to its edge).
void windowToPage(int windowX, int windowY, int windowW, int windowH, int& pageX, int& pageY);

}  // namespace platform::sdl
