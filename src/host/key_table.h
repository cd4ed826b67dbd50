// The keyboard as the BIOS reports it: (ASCII, scan code) pairs, for every
// backend.  A backend names the key that was pressed in the neutral terms
// below (its own key codes stay with it); this table gives the pair.
// Printable characters come from the host's text, so that keyboard layouts
// work; the other keys come from key presses.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/bios_keys.h"

namespace platform {

// The keys the program reads that type no character of their own.
enum class KeyName {
    Other,   // a printable key, a modifier or one the BIOS has no code for
    Enter, Escape, Backspace, Tab,
    Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10,
};

struct KeyPress {
    KeyName name = KeyName::Other;
    // The letter (0 = A .. 25 = Z) a Ctrl combination means, -1 for none:
    // the layout's letter when it has one, else the letter printed at that
    // place of a US keyboard.
    int letter = -1;
    bool ctrl = false, alt = false;
};

// The key a press gives, when it is one of the non-printable keys the
// program reads (Enter, Esc, cursor and page keys, F1-F10, Ctrl-letters and
// the Ctrl cursor keys); false for printable keys, modifiers, Alt
// combinations and keys the BIOS has no code for.
bool biosKeyOf(const KeyPress& press, BiosKey& result);

// The keys of a piece of typed text (UTF-8): every ASCII character 32..126
// with the US scan code of that character; other text is dropped.
std::vector<BiosKey> keysFromText(const char* utf8);

}  // namespace platform
