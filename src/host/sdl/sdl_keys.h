// The desktop keyboard: SDL's key presses and text input named for the
// machine's key table (host/key_table.h), which gives the BIOS pairs.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "host/key_table.h"

namespace platform::sdl {

using platform::BiosKey;

// The key a press gives, when it is one of the non-printable keys the
// program reads (Enter, Esc, cursor and page keys, F1-F10, Ctrl-letters and
// the Ctrl cursor keys); false for printable keys, modifiers, Alt
// combinations and keys the BIOS has no code for.
bool keyFromPress(const SDL_Keysym& key, BiosKey& result);

// The keys of a text-input event (UTF-8): every ASCII character 32..126
// with the US scan code of that character; other text is dropped.
std::vector<BiosKey> keysFromText(const char* utf8);

}  // namespace platform::sdl
