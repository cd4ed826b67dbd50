#include "shell/kelpar.h"

#include "platform/backend.h"
#include "platform/machine.h"
#include "shell/startup.h"

namespace shell {

int runProgram() {
    platform::resetMachine();
    try {
        startUp();
    } catch (const platform::ProgramEnded& end) {
        return end.status;
    } catch (const platform::QuitRequested&) {
        // The window was closed: leave as the normal exit does, without waiting.
        restoreTextScreen();
        return 0;
    }
    return 0;
}

}  // namespace shell
