// Keyboard buffer, toggle keys and the mouse driver, as the program polls them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/bios_keys.h"
#include "platform/screen.h"

namespace platform {

// --- what the program calls ---------------------------------------------
// One key (ASCII code and BIOS scan code, 0/0 when none is waiting) and the
// presses of each mouse button since that button was last queried.  Passes
// come at most once every 4 ms: the poll sleeps for the rest of that time.
void pollInput(int& keyAscii, int& keyScan, int& leftPresses, int& rightPresses);
void flushKeys();
void resetMouse(int& buttons);
void showMouse();
void hideMouse();
void getMousePosition(int& x, int& y);
void setMouseRange(int x1, int y1, int x2, int y2);
void waitKey();

// Toggle states of the keyboard flags (-1 on, 0 off, as the toolkit reads them).
void readToggleKeys(int& insert, int& capsLock, int& numLock, int& scrollLock);
void writeToggleKeys(int insert, int capsLock, int numLock, int scrollLock);

// --- what the backends feed in ---------------------------------------------
enum class MouseButton { Left, Right };

// The scan code of the key that types a printable ASCII character (32..126)
// on a US keyboard, 0 for anything else.
uint8_t usScanCode(char c);

// A key enters the BIOS buffer (15 keys; further keys are dropped, as the
// BIOS does).  The Insert key (bios::ScanInsert) also flips the Insert toggle.
void pushKey(uint8_t ascii, uint8_t scan);
void mouseMovedTo(int x, int y);       // page pixels, clamped to the range
void mouseButtonDown(MouseButton button);

struct MouseState {
    bool installed = false;   // set by resetMouse
    int x = ScreenWidth / 2, y = ScreenHeight / 2;
    int minX = 0, minY = 0, maxX = ScreenWidth - 1, maxY = ScreenHeight - 1;
    int cursorCounter = -1;   // the pointer shows while this is 0
    int leftPresses = 0, rightPresses = 0;
};
const MouseState& mouseState();
bool pointerShown();   // installed, graphics mode and the counter at 0
// How many of the screen's changes (ScreenState::changes) were the pointer's:
// a move of the shown pointer, or its showing or hiding.
uint64_t pointerChanges();

// The places a pointer steered by keys or a pad goes to (the centres of the
// board's cells and of the panel's buttons), given by the game at start-up;
// the hosts' keyboard pointer reads them.
struct PointerStop {
    int x = 0, y = 0;   // page pixels
    bool operator==(const PointerStop&) const = default;
};
void setPointerStops(std::vector<PointerStop> stops);
const std::vector<PointerStop>& pointerStops();

// What the screen the program shows reads, for a host that turns a pad's
// buttons into keys and pointer moves: the pointer (the default), the
// scrolling keys of a document, or a line of text being edited, whose state
// the program's text field tells as it changes.  The program sets it as a
// screen opens and puts back what was before as it closes.
enum class InputUse { Pointer, Document, TextLine };
struct EditedLine {
    std::string text;   // the characters typed, without the blanks after them
    int cursor = 1;     // 1..width + 1
    int width = 0;
    bool insert = false;
};
void setInputUse(InputUse use);
InputUse inputUse();
void setEditedLine(const EditedLine& line);
const EditedLine& editedLine();

void resetInputState();   // power-on: empty buffer, no driver, toggles off

}  // namespace platform
