// PNG files of RGB pictures (the screenshots of the headless runner).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::headless {

// Writes width x height RGB triples, row by row, as an 8-bit RGB PNG.
// Returns false with a message when the file cannot be written.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
              std::string& error);

}  // namespace platform::headless
