// Built against the board layer only: the shell lies above it, so this
// include must not be found.
#include "shell/kelpar.h"

int layerProbe() { return shell::runProgram(); }
