// Where the top-ten table lives for each form of XDG_DATA_HOME and HOME.
#include <gtest/gtest.h>

#include <string>

#include "shell/file_places.h"

namespace {

// Both values go in as arguments, so no case has to change the process's own environment. A usable
// XDG_DATA_HOME wins even when HOME is missing.
TEST(UserScoreFolder, FollowsXdgDataHomeWhenAbsoluteElseHome) {
    struct Case {
        const char* what;
        const char* xdgDataHome;   // nullptr: unset
        // Unset and empty count alike: with no absolute XDG_DATA_HOME, either one gives an empty
        // folder, not a path starting at "/.local".
        const char* home;
        const char* folder;
    };
    const Case cases[] = {
        {"absolute XDG_DATA_HOME", "/data/user", "/home/u", "/data/user/kelpar"},
        {"absolute, with a slash at the end", "/data/user/", "/home/u", "/data/user/kelpar"},
        {"relative XDG_DATA_HOME is ignored", "data", "/home/u", "/home/u/.local/share/kelpar"},
        {"empty XDG_DATA_HOME is ignored", "", "/home/u", "/home/u/.local/share/kelpar"},
        {"unset XDG_DATA_HOME", nullptr, "/home/u", "/home/u/.local/share/kelpar"},
        {"absolute XDG_DATA_HOME without HOME", "/data/user", nullptr, "/data/user/kelpar"},
        {"neither", nullptr, nullptr, ""},
        {"empty HOME", nullptr, "", ""},
        {"relative XDG_DATA_HOME, empty HOME", "data", "", ""},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the label tells which row failed.
    for (const Case& c : cases)
        EXPECT_EQ(shell::userScoreFolder(c.xdgDataHome, c.home), c.folder) << c.what;
}

}  // namespace
