// Power-on of the whole emulated machine (used by the program's entry and by
// tests), and the way out after an error the program cannot go on from.
#pragma once

#include <string>

namespace platform {
void resetMachine();   // screen, input, clock and speaker to their start state

// What the normal exit leaves behind: default palette, a clear text screen
// in light grey on black.
void restoreTextScreen();

// Shows `message` on a cleared text screen (and on standard error), waits
// for a key and ends the program with status 1.
[[noreturn]] void fatalError(const std::string& message);
}
