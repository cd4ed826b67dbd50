// The picture files of the game: ZSoft PCX, 640 x 350, 16 colours in four
// bit planes, run-length encoded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"

namespace assets {

// The whole file for a 640 x 350 attribute canvas: the 128-byte header
// (EGA default colours in its palette), then every row as four plane lines
// (plane 0..3 = attribute bits 0..3), eight pixels a byte, leftmost pixel in
// the most significant bit.  Runs of up to 63 equal bytes are written as
// 0xC0 | count, value and may go on from one plane line into the next
// (never into the next row); a single byte below 0xC0 stands for itself.
std::vector<uint8_t> encodePcx(const Canvas& picture);

// Writes encodePcx(picture) to `path`; false (and why) when it cannot.
bool writePcx(const std::string& path, const Canvas& picture, std::string& error);

}  // namespace assets
