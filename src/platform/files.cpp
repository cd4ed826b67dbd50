// The file test of the DOS layer: can the file be opened for reading?
#include "platform/files.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {
constexpr size_t LongestName = 79;   // DOS path buffers hold 80 bytes with the terminator
}

void fileExists(const std::string& name, int& result) {
    result = 0;
    const std::string cut = name.substr(0, LongestName);
    if (cut.empty()) return;

    std::FILE* file = std::fopen(cut.c_str(), "rb");
    if (!file) return;
    std::fclose(file);
    // A directory opens on some systems but is no file.
    std::error_code error;
    if (std::filesystem::is_directory(cut, error) || error) return;
    result = -1;
}

}  // namespace platform
