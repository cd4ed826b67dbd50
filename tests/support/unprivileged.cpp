#include "support/unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace testsupport {

namespace {

constexpr uid_t Nobody = 65534;

// Gives the folder and everything in it to nobody, links included (never
// followed).
bool giveToNobody(const std::string& folder) {
    namespace fs = std::filesystem;
    if (::lchown(folder.c_str(), Nobody, Nobody) != 0) return false;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error))
        if (::lchown(it->path().c_str(), Nobody, Nobody) != 0) return false;
    return !error;
}

}  // namespace

bool asUnprivilegedUser(const std::string& folder, const std::function<bool()>& check) {
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        int status = 3;
        // Inside the folder first: the folders above it may be closed to nobody.
        if (::chdir(folder.c_str()) != 0) ::_exit(2);
        if (::geteuid() == 0 &&
            (!giveToNobody(folder) || ::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 ||
             ::setuid(Nobody) != 0 || ::setuid(0) == 0))
            ::_exit(2);
        try {
            status = check() ? 0 : 1;
        } catch (...) {
            status = 3;
        }
        ::_exit(status);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace testsupport
