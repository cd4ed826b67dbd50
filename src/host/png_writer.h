// PNG files of RGB pictures: the headless runner's shots and the desktop's
// screenshots (a library of its own: it needs libpng).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Writes width x height RGB triples, row by row, as an 8-bit RGB PNG.
// Returns false with a message when the file cannot be written.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
              std::string& error);

}  // namespace platform
