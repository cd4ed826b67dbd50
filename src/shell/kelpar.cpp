#include "shell/kelpar.h"

#include "platform/backend.h"
#include "platform/machine.h"
#include "shell/game_flow.h"
#include "state/state.h"
#include "shell/startup.h"

namespace shell {

namespace {

// What a run starts from: the machine at power-on and the game's shared
// variables at their first values (a process may run the program twice).
void resetProgram() {
    platform::resetMachine();
    state::resetAll();
}

}  // namespace

int runProgram() {
    resetProgram();
    try {
        return runGameFlow();
    } catch (const platform::QuitRequested& quit) {
        // The window was closed: leave as the normal exit does, without
        // waiting.  A fatal error has left its own screen.
        if (quit.status == 0) platform::restoreTextScreen();
        return quit.status;
    }
}

}  // namespace shell
