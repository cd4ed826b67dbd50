// The file test of the DOS layer.
#pragma once

#include <string>

namespace platform {

// result = -1 when the file can be opened for reading, else 0.  The name is
// cut to 79 characters; an empty name gives 0 without touching the disk.
void fileExists(const std::string& name, int& result);

}  // namespace platform
