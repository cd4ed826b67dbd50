// The desktop keyboard as the BIOS reports it: (ASCII, scan code) pairs.
// Printable characters come from the host's text input, so that keyboard
// layouts work; the other keys come from key presses.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace platform::sdl {

struct BiosKey {
    uint8_t ascii = 0, scan = 0;
    bool operator==(const BiosKey&) const = default;
};

// The key a press gives, when it is one of the non-printable keys the
// program reads (Enter, Esc, cursor and page keys, F1-F10, Ctrl-letters and
// the Ctrl cursor keys); false for printable keys, modifiers, Alt
// combinations and keys the BIOS has no code for.
bool keyFromPress(const SDL_Keysym& key, BiosKey& result);

// The keys of a text-input event (UTF-8): every ASCII character 32..126
// with the US scan code of that character; other text is dropped.
std::vector<BiosKey> keysFromText(const char* utf8);

}  // namespace platform::sdl
