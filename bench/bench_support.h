// What the benchmarks share.
#pragma once

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

#include "support/scratch_home.h"

namespace benchsupport {

// The whole benchmark program runs in a scratch home: nothing it starts
// reads or writes the real one.
inline const testsupport::ScratchHome scratchHome;

// Makes the folder of this program (the build folder, where the data
// files are made) the working folder; false when the data is not there.
inline bool enterBuildFolder() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return false;
    std::filesystem::path exe(std::string(path, size_t(n)));
    std::error_code error;
    std::filesystem::current_path(exe.parent_path(), error);
    return !error && std::filesystem::exists("KELPAR.OV2");
}

}  // namespace benchsupport
