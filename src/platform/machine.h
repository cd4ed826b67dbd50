// Power-on of the whole emulated machine (used by the program's entry and by tests).
#pragma once

namespace platform {
void resetMachine();   // screen, input, clock and speaker to their start state
}
