#include "shell/kelpar.h"

#include "platform/backend.h"
#include "platform/machine.h"

namespace shell {

int runProgram() {
    platform::resetMachine();
    try {
        // Start-up lands here.
    } catch (const platform::ProgramEnded& end) {
        return end.status;
    } catch (const platform::QuitRequested&) {
        return 0;
    }
    return 0;
}

}  // namespace shell
