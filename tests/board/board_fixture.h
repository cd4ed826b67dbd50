// A headless machine in graphics mode with a synthetic sprite sheet: every
// block a solid 41 x 31 box (tileEndSquare 40 wide) of its own body colour
// with a 10 x 10 corner mark, so each block's pixels tell which one it is.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "board/board.h"
#include "support/board_cells.h"
#include "support/scoped_machine.h"
#include "platform/backend.h"
#include "host/headless/headless_backend.h"
#include "platform/machine.h"
#include "platform/screen.h"
#include "resources/sprite_sheet.h"

namespace boardtest {

inline int spriteWidth(int index) {
    return resources::spriteRects[index].block == &resources::single<&resources::SpriteSheet::tileEndSquare> ? 40 : 41;
}

// The colour the synthetic block `index` has at (dx, dy).
inline int syntheticPixel(int index, int dx, int dy) {
    return (dx <= 9 && dy <= 9) ? 8 + index / 16 : index % 16;
}

inline void makeSyntheticSheet() {
    for (size_t i = 0; i < resources::spriteRects.size(); ++i) {
        const int w = spriteWidth(int(i));
        platform::drawBox(0, 0, w - 1, 30, syntheticPixel(int(i), 20, 20), true);
        platform::drawBox(0, 0, 9, 9, syntheticPixel(int(i), 0, 0), true);
        platform::captureBlock(0, 0, w - 1, 30, resources::spriteRects[i].block(state::sprites));
    }
    platform::drawBox(0, 0, 639, 349, 0, true);
}

// Index in spriteRects of a block of state::sprites, -1 if it is none.
inline int spriteIndex(const platform::SpriteBlock& block) {
    for (size_t i = 0; i < resources::spriteRects.size(); ++i)
        if (&(resources::spriteRects[i].block(state::sprites)) == &block) return int(i);
    return -1;
}

// The headless machine at a chosen time of day, virtual time frozen
// unless the test moves it on.
class BoardMachine : public testing::Test {
protected:
    void start(int h, int m, int s, int cc) {
        platform::Script script;
        script.clock = {h, m, s, cc, 1, 15, 1991};
        scoped.reset();
        scoped = std::make_unique<testsupport::ScopedMachine<>>(
            testsupport::Start::PowerOn, std::move(script), testsupport::LongestRunMicros);
        machine = &**scoped;
        platform::setGraphicsMode();
        makeSyntheticSheet();
        board::fillPixelTables();
        for (auto& column : board::board) column.fill(0);
    }
    void SetUp() override { start(10, 0, 0, 0); }
    void TearDown() override { scoped.reset(); }

    std::unique_ptr<testsupport::ScopedMachine<>> scoped;
    platform::headless::HeadlessBackend* machine = nullptr;
};

}  // namespace boardtest
