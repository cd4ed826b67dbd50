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
        runGameFlow();
    } catch (const platform::ProgramEnded& end) {
        return end.status;
    } catch (const platform::QuitRequested&) {
        // The window was closed: leave as the normal exit does, without waiting.
        platform::restoreTextScreen();
        return 0;
    }
    return 0;
}

}  // namespace shell
