// The desktop game: the program on an SDL2 window.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "platform/backend.h"
#include "platform/sdl/sdl_backend.h"
#include "shell/kelpar.h"
#include "shell/startup.h"

namespace {

// The data files lie in the current directory, else beside the executable;
// the program then works from there, so the score file lives with the data.
void findDataFolder() {
    if (shell::allDataFilesPresent()) return;
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return;
    std::string folder(path, size_t(n));
    folder.erase(folder.find_last_of('/') + 1);
    char here[PATH_MAX];
    if (!getcwd(here, sizeof here)) return;
    if (chdir(folder.c_str()) != 0) return;
    if (!shell::allDataFilesPresent() && chdir(here) != 0) std::perror("kelpar");
}

}  // namespace

int main() {
    findDataFolder();
    platform::SdlBackend backend;
    if (!backend.open()) {
        std::fprintf(stderr, "kelpar: cannot open the game window: %s\n", backend.error().c_str());
        return 1;
    }
    platform::setBackend(&backend);
    return shell::runProgram();
}
