// The program's entry, shared by the desktop game and the headless runner.
#pragma once

namespace shell {

// Runs the program on the installed backend, from start-up to its end, in
// the current directory.  Returns the program's exit status.
int runProgram();

}  // namespace shell
