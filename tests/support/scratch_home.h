// A home of its own: HOME and the XDG_* folders pointed at a new empty
// folder for as long as the object lives, then set back and the folder
// removed.  Every test program installs one around each test (test_main.cpp),
// so no test reads or writes the real home, and what one test leaves there
// no other test sees.  Programs the tests start inherit it.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class ScratchHome {
public:
    ScratchHome();
    ~ScratchHome();
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

    const std::string& path() const { return home; }
    // $XDG_DATA_HOME/kelpar: where the table goes when the data folder
    // cannot keep it.
    std::string userScoreFolder() const { return home + "/.local/share/kelpar"; }

private:
    std::string home;
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> saved;
};

// The variables a ScratchHome sets, each to a folder inside it.
const std::vector<std::pair<std::string, std::string>>& scratchHomeVariables();

}  // namespace testsupport
