// Eight pixels of a one-bit row as eight attribute bytes at once: the
// drawing page keeps one byte per pixel, so a glyph row or a line pattern
// byte is written as one 64-bit word where the row lies in one run of
// memory.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace toolkit {

// Whether the words below hold the leftmost pixel in their lowest byte.
constexpr bool EightPixelWords = std::endian::native == std::endian::little;

// The eight pixels of `bits` (the top bit leftmost) as bytes in memory
// order, 0xFF where the bit is set.
constexpr std::array<uint64_t, 256> PixelMasks = [] {
    std::array<uint64_t, 256> table{};
    for (unsigned bits = 0; bits < 256; ++bits)
        for (unsigned c = 0; c < 8; ++c)
            if (bits & (0x80u >> c)) table[bits] |= uint64_t(0xFF) << (8 * c);
    return table;
}();

// The colour in every byte of a word.
constexpr uint64_t everyByte(uint8_t colour) { return colour * 0x0101010101010101ull; }

// p[0..7] take `colours` where `mask` has 0xFF and keep their value elsewhere.
inline void writeMasked8(uint8_t* p, uint64_t mask, uint64_t colours) {
    uint64_t old = 0;
    std::memcpy(&old, p, 8);
    old = (old & ~mask) | (colours & mask);
    std::memcpy(p, &old, 8);
}

}  // namespace toolkit
