// The game in a web page: the program on the page's machine.  Its folder is
// /kelpar, where the packed data files are unpacked and where the page has
// put back KELPAR.SCR from the browser's storage before the program starts.
#include <emscripten.h>
#include <unistd.h>

#include <cstdio>

#include "platform/backend.h"
#include "platform/web/web_backend.h"
#include "shell/kelpar.h"

namespace {

// The program has ended: the page says so and offers to play again.
EM_JS(void, webProgramEnded, (int status), { kelparPage.ended(status); });

}  // namespace

int main() {
    if (chdir("/kelpar") != 0) std::perror("kelpar");
    platform::web::WebBackend backend;
    backend.open();
    platform::setBackend(&backend);
    const int status = shell::runProgram();
    platform::setBackend(nullptr);
    backend.close();
    webProgramEnded(status);
    return status;
}
