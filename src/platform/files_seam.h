// The file layer's test seam: tests have the steps of keeping a file fail as
// a full or broken disk would.  The game never includes this header.
#pragma once

namespace platform::seam {

// The steps of readKeptFile, replaceKeptFile and KeptFileLock that a disk
// can fail.  A failed write has written part of the contents.
enum class FileStep { None, Lock, Read, Open, Write, Sync, Close, Rename };

// The step that fails from now on, until set back to None.
extern FileStep failingFileStep;

}  // namespace platform::seam
