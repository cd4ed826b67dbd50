// The keyboard pointer: play without a mouse.  A host's own piece, beside
// the mouse it stands in for: F2 switches it on and off (the game never
// sees F2), the arrows move the pointer from stop to stop (the centres of
// the board's cells and of the panel's buttons, given by the program at
// start-up), Space or Enter clicks the left button and Backspace or Delete
// the right one; while it is on those keys do not reach the game.  What the
// game receives are ordinary moves and clicks, so a recording of a game
// played so replays as any other.  The door of the paced host
// (paced_host.h) applies it to every key at the key's step.
//
//     PointerAction action;
//     if (keyPointer.take(bios, repeat, mouseState().x, mouseState().y, action)) {
//         // apply the action as the host's own move or click; the key is spent
//     }
#pragma once

#include <vector>

#include "platform/input.h"
#include "host/key_table.h"

namespace platform {

// The stop an arrow leads to from (x, y) in the direction (dx, dy) (one of
// them 0, the other 1 or -1): the nearest one that way, those in line
// first.  False when there is none that way.
bool nextStop(const std::vector<PointerStop>& stops, int x, int y, int dx, int dy,
              PointerStop& result);

struct PointerAction {
    enum Kind { None, Move, Click } kind = None;
    int x = 0, y = 0;                         // where the pointer goes (Move, Click)
    MouseButton button = MouseButton::Left;   // Click
};

class KeyPointer {
public:
    // Whether `key` is the pointer's (F2 always, the arrows, Space, Enter,
    // Backspace and Delete while it is on); then `action` says what it does
    // with the pointer now at (x, y).  A held F2 (`repeat`) switches once.
    bool take(const BiosKey& key, bool repeat, int x, int y, PointerAction& action);
    bool on() const { return isOn; }
    // The one line that tells the player it is on.
    static const char* hint();

private:
    bool isOn = false;
};

}  // namespace platform
