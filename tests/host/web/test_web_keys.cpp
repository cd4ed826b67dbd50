// The page's keyboard events give the same BIOS keys as the desktop's.
#include <gtest/gtest.h>

#include <vector>

#include "host/web/web_keys.h"

namespace {

using platform::BiosKey;
using platform::web::KeyboardEventKeys;
using platform::web::keysFromKeyboardEvent;

// The event is filled by position: the key's text, its code, then the Ctrl, Alt and Meta flags,
// where those left out mean not held. A BIOS key is the character's code, then the scan code; an
// empty list means that the event gives no key.
struct Case {
    const char* what;
    KeyboardEventKeys event;
    std::vector<BiosKey> keys;
};

TEST(WebKeys, EventsGiveTheDesktopsBiosKeys) {
    // With Ctrl a letter becomes its place in the alphabet: "c" gives 3. The layout's letter wins
    // over the key's position, so "a" on KeyQ gives 1 with A's scan code 30; only when the text is
    // no Latin letter does the code decide, and KeyQ gives 17 and 16. On the keypad the text tells
    // the arrow (0, 72) from the digit ('8', 9).
    const Case cases[] = {
        {"Enter", {"Enter", "Enter"}, {{13, 28}}},
        {"keypad Enter", {"Enter", "NumpadEnter"}, {{13, 28}}},
        {"Ctrl+Enter", {"Enter", "Enter", true}, {{10, 28}}},
        {"Esc", {"Escape", "Escape"}, {{27, 1}}},
        {"Backspace", {"Backspace", "Backspace"}, {{8, 14}}},
        {"Ctrl+Tab has no code", {"Tab", "Tab", true}, {}},
        {"arrow up", {"ArrowUp", "ArrowUp"}, {{0, 72}}},
        {"Ctrl+Page Down", {"PageDown", "PageDown", true}, {{0, 118}}},
        {"keypad 8, NumLock off", {"ArrowUp", "Numpad8"}, {{0, 72}}},
        {"keypad 8, NumLock on", {"8", "Numpad8"}, {{'8', 9}}},
        {"F1", {"F1", "F1"}, {{0, 59}}},
        {"F10", {"F10", "F10"}, {{0, 68}}},
        {"F11 is no BIOS key", {"F11", "F11"}, {}},
        {"Ctrl+F1", {"F1", "F1", true}, {}},
        {"a letter", {"k", "KeyK"}, {{'k', 37}}},
        {"a capital", {"Y", "KeyY"}, {{'Y', 21}}},
        {"the space bar", {" ", "Space"}, {{' ', 57}}},
        {"a sign", {"-", "Minus"}, {{'-', 12}}},
        {"Ctrl+C", {"c", "KeyC", true}, {{3, 46}}},
        {"Ctrl+Q on a layout with another letter there", {"a", "KeyQ", true}, {{1, 30}}},
        {"Ctrl on a non-Latin layout: the US letter", {"й", "KeyQ", true}, {{17, 16}}},
        {"Ctrl+digit", {"1", "Digit1", true}, {}},
        {"Alt+letter", {"x", "KeyX", false, true}, {}},
        {"AltGr as Ctrl+Alt types its character", {"@", "KeyQ", true, true}, {{'@', 3}}},
        {"Meta+letter is the host's", {"r", "KeyR", false, false, true}, {}},
        {"a character outside ASCII", {"ü", "BracketLeft"}, {}},
        {"a dead key", {"Dead", "Quote"}, {}},
        {"a modifier", {"Shift", "ShiftLeft"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Whole lists are compared, so a surplus key fails as well as a missing one.
        EXPECT_EQ(keysFromKeyboardEvent(c.event), c.keys);
    }
}

}  // namespace
