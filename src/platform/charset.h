// The adapter's 8 x 14 graphics character set (code page 437): 256 glyphs,
// 14 bytes each, most significant bit leftmost, a 1 bit is ink.  Glyph 0 is
// blank.  Made at build time.
#pragma once

#include <cstdint>

namespace platform {

constexpr int CharHeight = 14;
extern const uint8_t characterSet[256 * CharHeight];

}  // namespace platform
