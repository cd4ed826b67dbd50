/*
 * Turns host keyboard input into BIOS key pairs by two routes: biosKeyOf looks up a named key
 * press, and keysFromText converts typed text. A plain printable press is refused by the first
 * route, so its character has to come through the second. Neither keeps state between calls.
 */
#include "host/key_table.h"

#include "platform/input.h"

namespace platform {

using namespace bios;

namespace {

// The cursor and page keys: scan code alone and with Ctrl.
struct NavigationKey {
    KeyName name;
    uint8_t scan, ctrlScan;
};
constexpr NavigationKey NavigationKeys[] = {
    {KeyName::Up, ScanUp, ScanCtrlUp},
    {KeyName::Down, ScanDown, ScanCtrlDown},
    {KeyName::Left, ScanLeft, ScanCtrlLeft},
    {KeyName::Right, ScanRight, ScanCtrlRight},
    {KeyName::Home, ScanHome, ScanCtrlHome},
    {KeyName::End, ScanEnd, ScanCtrlEnd},
    {KeyName::PageUp, ScanPageUp, ScanCtrlPageUp},
    {KeyName::PageDown, ScanPageDown, ScanCtrlPageDown},
    {KeyName::Insert, ScanInsert, ScanCtrlInsert},
    {KeyName::Delete, ScanDelete, ScanCtrlDelete},
};

// Keys with a character of their own: plain and with Ctrl (0/0: no code).
struct ControlKey {
    KeyName name;
    BiosKey plain, ctrl;
};
constexpr ControlKey ControlKeys[] = {
    {KeyName::Enter, Enter, CtrlEnter},
    {KeyName::Escape, Escape, Escape},
    {KeyName::Backspace, Backspace, CtrlBackspace},
    {KeyName::Tab, Tab, {}},
};

}  // namespace

bool biosKeyOf(const KeyPress& press, BiosKey& result) {
    if (press.alt) return false;   // Alt combinations mean nothing to the program
    for (const ControlKey& k : ControlKeys) {
        if (press.name != k.name) continue;
        result = press.ctrl ? k.ctrl : k.plain;
        // A zero scan code means no key, as for Ctrl-Tab. By then result is already overwritten,
        // so it holds a key only when the return is true.
        return result.scan != 0;
    }
    for (const NavigationKey& k : NavigationKeys) {
        if (press.name != k.name) continue;
        result = extended(press.ctrl ? k.ctrlScan : k.scan);
        return true;
    }
    if (press.name >= KeyName::F1 && press.name <= KeyName::F10) {
        if (press.ctrl) return false;
        // Relies on F1 to F10 being consecutive in KeyName: F3 gives index 2, hence ScanF1 + 2.
        const int index = static_cast<int>(press.name) - static_cast<int>(KeyName::F1);
        result = extended(static_cast<uint8_t>(ScanF1 + index));
        return true;
    }
    // The range test keeps out -1, the mark for no letter; 2 becomes 'C' below.
    if (press.ctrl && press.name == KeyName::Other && press.letter >= 0 && press.letter < 26) {
        const char letter = static_cast<char>('A' + press.letter);
        result = {ctrlLetter(letter), usScanCode(letter)};
        return true;
    }
    return false;
}

std::vector<BiosKey> keysFromText(const char* utf8) {
    std::vector<BiosKey> keys;
    for (const char* p = utf8; *p != 0; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        // Bytes of a multi-byte character are all 128 or more: dropped.
        if (c >= 32 && c <= 126) keys.push_back({c, usScanCode(static_cast<char>(c))});
    }
    return keys;
}

}  // namespace platform
