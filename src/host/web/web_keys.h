// The page's keyboard: a KeyboardEvent (its `key`, `code` and modifier
// flags) named for the machine's key table (host/key_table.h), which
// gives the BIOS pairs, the same as on the desktop.  Plain C++, so that it
// is tested on the host too.
#pragma once

#include <vector>

#include "host/key_table.h"

namespace platform::web {

struct KeyboardEventKeys {
    const char* key = "";    // KeyboardEvent.key: "a", "A", "Enter", "ArrowUp", "ü"
    const char* code = "";   // KeyboardEvent.code: "KeyA", "Numpad8", "F1"
    bool ctrl = false, alt = false, meta = false;
};

// The keys one key press gives: a non-printable key the program reads
// (Enter, Esc, cursor and page keys, F1-F10, Ctrl-letters, the Ctrl cursor
// keys), or the printable ASCII character it types (with its US scan
// code); nothing for modifiers, Alt and Meta combinations, dead keys and
// characters outside ASCII.  The keypad gives cursor keys when the browser
// reports them (NumLock off), digits otherwise.
std::vector<BiosKey> keysFromKeyboardEvent(const KeyboardEventKeys& event);

}  // namespace platform::web
