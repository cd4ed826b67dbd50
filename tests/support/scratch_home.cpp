#include "support/scratch_home.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace testsupport {

namespace {

// A new empty folder under the system's temporary folder; this file stands
// alone, so that the benchmarks can use it too.
std::string newScratchFolder() {
    const std::string pattern =
        (std::filesystem::temp_directory_path() / "kelpar-home-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    return mkdtemp(buffer.data()) ? std::string(buffer.data()) : std::string();
}

}  // namespace

const std::vector<std::pair<std::string, std::string>>& scratchHomeVariables() {
    static const std::vector<std::pair<std::string, std::string>> variables = {
        {"HOME", ""},
        {"XDG_DATA_HOME", "/.local/share"},
        {"XDG_CONFIG_HOME", "/.config"},
        {"XDG_CACHE_HOME", "/.cache"},
        {"XDG_STATE_HOME", "/.local/state"},
        {"XDG_RUNTIME_DIR", "/.runtime"},
    };
    return variables;
}

ScratchHome::ScratchHome() : home(newScratchFolder()) {
    if (home.empty()) std::abort();   // no scratch folder: the real home would be used
    for (const auto& [name, inside] : scratchHomeVariables()) {
        const char* old = std::getenv(name.c_str());
        saved.push_back({name, {old != nullptr, old ? old : ""}});
        setenv(name.c_str(), (home + inside).c_str(), 1);
    }
    // The runtime folder must be there and private, as a session's is.
    ::mkdir((home + "/.runtime").c_str(), 0700);
}

ScratchHome::~ScratchHome() {
    for (const auto& [name, old] : saved) {
        if (old.first)
            setenv(name.c_str(), old.second.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    std::error_code error;
    std::filesystem::permissions(home, std::filesystem::perms::owner_all, error);
    std::filesystem::remove_all(home, error);
}

}  // namespace testsupport
