// The BIOS keyboard buffer and toggle flags, and the mouse driver.
//
// Keys and mouse events reach this module from the backend (pushKey,
// mouseMovedTo, mouseButtonDown) while it handles host events, that is
// inside a poll or a wait; the program reads them back through pollInput and
// the mouse calls, as it read the BIOS and the driver.
#include "platform/input.h"

#include <algorithm>
#include <array>
#include <deque>
#include <utility>

#include "platform/backend.h"
#include "platform/screen.h"

namespace platform {

using namespace bios;

namespace {

constexpr size_t KeyBufferSize = 15;   // the BIOS ring holds 16 words, one stays free

// Bits of the BIOS keyboard flag byte.
constexpr uint8_t InsertFlag = 0x80;
constexpr uint8_t CapsLockFlag = 0x40;
constexpr uint8_t NumLockFlag = 0x20;
constexpr uint8_t ScrollLockFlag = 0x10;

struct InputState {
    std::deque<BiosKey> keys;
    uint8_t keyboardFlags = 0;
    MouseState mouse;
    InputUse use = InputUse::Pointer;
    EditedLine line;
};

InputState input;
uint64_t pointerChangeCount = 0;   // kept across resets, as the screen's count is

// Rows of the US keyboard with the scan code of their first key, plain and
// shifted.
struct KeyRow {
    uint8_t firstScan;
    const char* plain;
    const char* shifted;
};
constexpr KeyRow UsRows[] = {
    {2, "1234567890-=", "!@#$%^&*()_+"},
    {16, "qwertyuiop[]", "QWERTYUIOP{}"},
    {30, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {43, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
    {ScanSpace, " ", " "},
};

constexpr std::array<uint8_t, 128> makeScanTable() {
    std::array<uint8_t, 128> table{};
    for (const KeyRow& row : UsRows) {
        for (int i = 0; row.plain[i] != 0; ++i) {
            table[static_cast<uint8_t>(row.plain[i])] = static_cast<uint8_t>(row.firstScan + i);
            table[static_cast<uint8_t>(row.shifted[i])] = static_cast<uint8_t>(row.firstScan + i);
        }
    }
    return table;
}
constexpr std::array<uint8_t, 128> UsScan = makeScanTable();

// Runs a change of the mouse state and tells the screen when the picture
// with the pointer composited on it changes.
template <typename Change>
void changePointer(Change change) {
    const bool shownBefore = pointerShown();
    const int xBefore = input.mouse.x, yBefore = input.mouse.y;
    change();
    const bool shownAfter = pointerShown();
    const bool moved = input.mouse.x != xBefore || input.mouse.y != yBefore;
    if (shownBefore != shownAfter || (shownAfter && moved)) {
        touchScreen();
        ++pointerChangeCount;
    }
}

void clampPointer() {
    MouseState& m = input.mouse;
    m.x = std::clamp(m.x, m.minX, m.maxX);
    m.y = std::clamp(m.y, m.minY, m.maxY);
}

// One pass pause: the backend lets the 4 ms of a pass go by and handles
// its events meanwhile.
void passPause() {
    Backend& b = backend();
    b.waitUntil(b.nowMicros() + PassMicros);
}

bool takeKey(int& ascii, int& scan) {
    if (input.keys.empty()) {
        ascii = 0;
        scan = 0;
        return false;
    }
    const BiosKey key = input.keys.front();
    input.keys.pop_front();
    // The enhanced keyboard marks its separate cursor block with 0xE0; it
    // reports like the numeric-pad cursor keys.
    ascii = (key.ascii == EnhancedPrefix && key.scan != 0) ? 0 : key.ascii;
    scan = key.scan;
    return true;
}

int toggleValue(uint8_t flag) { return (input.keyboardFlags & flag) ? -1 : 0; }

std::vector<PointerStop> registeredStops;

}  // namespace

void setPointerStops(std::vector<PointerStop> stops) { registeredStops = std::move(stops); }
const std::vector<PointerStop>& pointerStops() { return registeredStops; }

void setInputUse(InputUse use) { input.use = use; }
InputUse inputUse() { return input.use; }
void setEditedLine(const EditedLine& line) { input.line = line; }
const EditedLine& editedLine() { return input.line; }

// --- keyboard ----------------------------------------------------------------

uint8_t usScanCode(char c) {
    const auto code = static_cast<unsigned char>(c);
    return code >= 32 && code < 127 ? UsScan[code] : 0;
}

void pushKey(uint8_t ascii, uint8_t scan) {
    // The keyboard flips the Insert toggle on the press itself, whether or
    // not the buffer has room for the key.
    if (scan == ScanInsert && (ascii == 0 || ascii == EnhancedPrefix))
        input.keyboardFlags ^= InsertFlag;
    if (input.keys.size() >= KeyBufferSize) return;   // the BIOS drops it
    input.keys.push_back({ascii, scan});
}

void pollInput(int& keyAscii, int& keyScan, int& leftPresses, int& rightPresses) {
    passPause();
    takeKey(keyAscii, keyScan);
    if (input.mouse.installed) {
        leftPresses = std::exchange(input.mouse.leftPresses, 0);
        rightPresses = std::exchange(input.mouse.rightPresses, 0);
    } else {
        leftPresses = 0;
        rightPresses = 0;
    }
}

void flushKeys() { input.keys.clear(); }

void waitKey() {
    int ascii = 0, scan = 0;
    do {
        passPause();
    } while (!takeKey(ascii, scan));
}

void readToggleKeys(int& insert, int& capsLock, int& numLock, int& scrollLock) {
    insert = toggleValue(InsertFlag);
    capsLock = toggleValue(CapsLockFlag);
    numLock = toggleValue(NumLockFlag);
    scrollLock = toggleValue(ScrollLockFlag);
}

void writeToggleKeys(int insert, int capsLock, int numLock, int scrollLock) {
    uint8_t flags = input.keyboardFlags & 0x0F;   // the shift keys stay
    if (insert) flags |= InsertFlag;
    if (capsLock) flags |= CapsLockFlag;
    if (numLock) flags |= NumLockFlag;
    if (scrollLock) flags |= ScrollLockFlag;
    input.keyboardFlags = flags;
}

// --- mouse driver ------------------------------------------------------------

void resetMouse(int& buttons) {
    changePointer([] {
        MouseState fresh;
        fresh.installed = backend().mouseInstalled();
        input.mouse = fresh;
    });
    buttons = input.mouse.installed ? 2 : 0;
}

void showMouse() {
    if (!input.mouse.installed) return;
    changePointer([] {
        if (input.mouse.cursorCounter < 0) ++input.mouse.cursorCounter;
    });
}

void hideMouse() {
    if (!input.mouse.installed) return;
    changePointer([] { --input.mouse.cursorCounter; });
}

void getMousePosition(int& x, int& y) {
    if (!input.mouse.installed) return;
    x = input.mouse.x;
    y = input.mouse.y;
}

void setMouseRange(int x1, int y1, int x2, int y2) {
    if (!input.mouse.installed) return;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    changePointer([&] {
        MouseState& m = input.mouse;
        m.minX = x1;
        m.maxX = x2;
        m.minY = y1;
        m.maxY = y2;
        clampPointer();
    });
}

void mouseMovedTo(int x, int y) {
    if (!input.mouse.installed) return;
    changePointer([&] {
        input.mouse.x = x;
        input.mouse.y = y;
        clampPointer();
    });
}

void mouseButtonDown(MouseButton button) {
    if (!input.mouse.installed) return;
    if (button == MouseButton::Left)
        ++input.mouse.leftPresses;
    else
        ++input.mouse.rightPresses;
}

const MouseState& mouseState() { return input.mouse; }

uint64_t pointerChanges() { return pointerChangeCount; }

bool pointerShown() {
    return input.mouse.installed && screen().graphicsMode && input.mouse.cursorCounter == 0;
}

void resetInputState() { input = InputState{}; }

}  // namespace platform
