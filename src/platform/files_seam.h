// The file layer's test seam: tests have the steps of keeping a file fail as
// a full or broken disk would.  The game never includes this header.
#pragma once

#include <functional>
#include <string>

namespace platform::seam {

// The steps of readKeptFile, replaceKeptFile and KeptFileLock that a disk
// can fail.  A failed write has written part of the contents.
enum class FileStep { None, Lock, Read, Open, Write, Sync, Close, Rename };

// The step that fails from now on, until set back to None.
extern FileStep failingFileStep;

// The scratch file's name at each attempt of replaceKeptFile (a file
// planted where it would be made); empty: the usual name no one can guess.
extern std::function<std::string(const std::string& path, int attempt)> scratchNameAt;

// Runs as KeptFileLock goes for the lock of `path`, before it has it: what
// another game that held the lock did meanwhile.
extern std::function<void(const std::string& path)> beforeLock;

}  // namespace platform::seam
