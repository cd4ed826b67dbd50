/*
 * Turns keys into pointer moves and clicks while the keyboard pointer is on. The caller passes the
 * pointer's present place with each key, so the on/off switch is the sole state kept here. Arrows
 * search the program's stops with nextStop, and a true return means the key is spent, even when
 * the action is None.
 */
#include "host/key_pointer.h"

#include <cstdlib>
#include <limits>
#include <utility>

namespace platform {

using namespace bios;

namespace {

PointerStop nearest(const std::vector<PointerStop>& stops, int x, int y) {
    // Without stops the pointer's own place comes back; of two equally near stops the earlier in
    // the list wins.
    PointerStop best{x, y};
    long bestDistance = std::numeric_limits<long>::max();
    for (const PointerStop& s : stops) {
        const long d = long(s.x - x) * (s.x - x) + long(s.y - y) * (s.y - y);
        if (d < bestDistance) {
            bestDistance = d;
            best = s;
        }
    }
    return best;
}

}  // namespace

bool nextStop(const std::vector<PointerStop>& stops, int x, int y, int dx, int dy,
              PointerStop& result) {
    // Within a cone of the direction (the next cell of a row or a column,
    // the button below), those more in line first.
    long bestScore = std::numeric_limits<long>::max();
    for (const PointerStop& s : stops) {
        const long along = long(s.x - x) * dx + long(s.y - y) * dy;
        const long across = std::labs(long(s.x - x) * dy - long(s.y - y) * dx);
        // Drops stops behind the pointer, the one it stands on (along is 0) and those too far to
        // the side. Going right from (0, 0), a stop at (10, 4) scores 10 + 12 = 22 and loses to
        // one at (20, 0) with 20; one at (10, 25) is out.
        if (along <= 0 || across > 2 * along) continue;
        const long score = along + 3 * across;
        if (score < bestScore) {
            bestScore = score;
            result = s;
        }
    }
    return bestScore != std::numeric_limits<long>::max();
}

const char* KeyPointer::hint() {
    return "Keyboard pointer on: arrows move it, Space or Enter clicks, Backspace or Delete "
           "right-clicks, F2 ends it";
}

bool KeyPointer::take(const BiosKey& key, bool repeat, int x, int y, PointerAction& action) {
    action = PointerAction{};
    if (key == extended(ScanF2)) {
        if (repeat) return true;
        isOn = !isOn;
        // Switched on, the pointer goes to the stop nearest to it.
        if (isOn && !pointerStops().empty()) {
            const PointerStop s = nearest(pointerStops(), x, y);
            action = {PointerAction::Move, s.x, s.y};
        }
        return true;
    }
    if (!isOn) return false;
    // A key that carries a character, such as a keypad digit, can share its scan code with an
    // arrow or Delete and must not count as one.
    const bool cursorKey = key.ascii == 0 || key.ascii == EnhancedPrefix;
    int dx = 0, dy = 0;
    if (cursorKey && key.scan == ScanUp) dy = -1;
    else if (cursorKey && key.scan == ScanDown) dy = 1;
    else if (cursorKey && key.scan == ScanLeft) dx = -1;
    else if (cursorKey && key.scan == ScanRight) dx = 1;
    if (dx != 0 || dy != 0) {
        PointerStop s;
        // With no stop that way the action stays None, but the arrow is still kept from the game.
        if (nextStop(pointerStops(), x, y, dx, dy, s)) action = {PointerAction::Move, s.x, s.y};
        return true;
    }
    const bool left = key == Space || key == Enter || key == CtrlEnter;
    const bool right =
        key == Backspace || key == CtrlBackspace || (cursorKey && key.scan == ScanDelete);
    if (!left && !right) return false;
    action = {PointerAction::Click, x, y, left ? MouseButton::Left : MouseButton::Right};
    return true;
}

}  // namespace platform
