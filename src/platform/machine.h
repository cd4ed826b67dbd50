// Power-on of the whole emulated machine (used by the program's entry and by
// tests), and the way out after an error the program cannot go on from.
#pragma once

#include <string>

namespace platform {
void resetMachine();   // screen, input, clock and speaker to their start state

// What the normal exit leaves behind: default palette, a clear text screen
// in light grey on black.
void restoreTextScreen();

// Shows `message` on a cleared text screen (and on standard error) and
// waits for a key; the caller then ends the program with status 1.
void showFatalError(const std::string& message);

// A fault found deep inside a drawing, where nothing can return a status:
// showFatalError, then QuitRequested{1} ends the program from there.
[[noreturn]] void fatalError(const std::string& message);
}
