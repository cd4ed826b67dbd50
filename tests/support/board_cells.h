// Whether a cell of the board shows a sprite block: the cell's pixels on
// page 0 are the block's own, as putBlock draws it, whatever sprite sheet
// the test has cut (the game's or a synthetic one).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "board/board.h"
#include "platform/screen.h"

namespace testsupport {

// The pixels of a block as putBlock draws it, row by row.
inline std::vector<uint8_t> blockPixels(const platform::SpriteBlock& block) {
    uint8_t* page = platform::pagePixels(0);
    const std::vector<uint8_t> saved(page, page + platform::ScreenWidth * platform::ScreenHeight);
    platform::putBlock(0, 0, block);
    page = platform::pagePixels(0);
    std::vector<uint8_t> out;
    const int w = block.words.size() > 1 ? block.words[0] : 0;
    const int h = block.words.size() > 1 ? block.words[1] : 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.push_back(page[y * platform::ScreenWidth + x]);
    std::copy(saved.begin(), saved.end(), page);
    return out;
}

inline testing::AssertionResult cellShows(int col, int row, const platform::SpriteBlock& block) {
    const std::vector<uint8_t> want = blockPixels(block);
    if (want.empty()) return testing::AssertionFailure() << "the block is empty";
    const int w = block.words[0], h = block.words[1];
    const int x0 = board::colX[size_t(col)], y0 = board::rowY[size_t(row)];
    const uint8_t* page = platform::pagePixels(0);
    for (int dy = 0; dy < h; ++dy)
        for (int dx = 0; dx < w; ++dx) {
            const int got = page[(y0 + dy) * platform::ScreenWidth + x0 + dx];
            const int wanted = want[size_t(dy * w + dx)];
            if (got != wanted)
                return testing::AssertionFailure()
                       << "cell (" << col << "," << row << ") pixel +" << dx << ",+" << dy << " is "
                       << got << ", the block has " << wanted;
        }
    return testing::AssertionSuccess();
}

}  // namespace testsupport
