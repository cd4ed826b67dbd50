// A level in play on the headless machine with the real data files: the
// game screen, sprite sheet, font and colour pairs as start-up makes them,
// and a board laid out by the test.  (play_fixture.h's PlayMachine has a
// synthetic sprite sheet instead, whose pixels tell each block apart.)
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board/board.h"
#include "platform/clock.h"
#include "host/headless/headless_backend.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "play/level_clock.h"
#include "play/play_loop.h"
#include "state/state.h"
#include "resources/picture.h"
#include "resources/sprite_sheet.h"
#include "support/board_cells.h"
#include "support/run_headless.h"
#include "toolkit/font_file.h"

namespace playtest {

using Page = std::vector<uint8_t>;
using Tones = std::vector<platform::headless::ToneRecord>;

inline Page page(int n = 0) {
    const uint8_t* p = platform::pagePixels(n);
    return Page(p, p + platform::ScreenWidth * platform::ScreenHeight);
}

inline Page region(int x1, int y1, int x2, int y2, int n = 0) {
    Page out;
    const uint8_t* p = platform::pagePixels(n);
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) out.push_back(p[y * platform::ScreenWidth + x]);
    return out;
}

inline int& cell(int col, int row) { return board::board[size_t(col)][size_t(row)]; }

// Tones from `from` seconds on.
inline Tones tonesFrom(const Tones& tones, double from) {
    Tones out;
    for (const auto& t : tones)
        if (t.startMicros >= int64_t(from * 1e6)) out.push_back(t);
    return out;
}

class DataPlayMachine : public testing::Test {
protected:
    void SetUp() override {
        folder.emplace("play");
        dir = folder->path();
    }
    void TearDown() override { folder.reset(); }

    // Every cell holds `code`, drawn; the boat at (col, row) heading `dir`
    // in a countdown just started, the whirlpool at (wcol, wrow).
    static void layBoard(int code, int col, int row, board::Heading dir, int wcol = 8,
                         int wrow = 7) {
        for (int c = 1; c <= board::Columns; ++c)
            for (int r = 1; r <= board::Rows; ++r) {
                cell(c, r) = code;
                board::drawCell(c, r, board::tileSprite(code));
            }
        state::level.whirlCol = wcol;
        state::level.whirlRow = wrow;
        cell(wcol, wrow) = board::Whirlpool;
        board::drawCell(wcol, wrow, state::sprites.tileWhirlpoolA);
        state::level.boatCol = col;
        state::level.boatRow = row;
        state::level.boatDir = dir;
        cell(col, row) = board::headingNumber(dir);
        board::drawCell(col, row, board::boatSprite(dir));
        play::startCountdown(0);
        platform::showMouse();
    }

    // Passes until `done` holds (checked before each pass) or the loop ends.
    static play::PassResult passUntil(const std::function<bool()>& done) {
        while (!done()) {
            const play::PassResult r = play::playPass();
            if (r != play::PassResult::Continue) return r;
        }
        return play::PassResult::Continue;
    }

    // Runs `body` under `scriptText` on a machine set up as start-up leaves it.
    platform::headless::RunResult runPlay(const std::string& scriptText,
                                          const std::function<void()>& body,
                                          double limitSeconds = 300) {
        return testsupport::runInProcess(scriptText, limitSeconds, [&] {
            state::run = state::RunState{};
            state::game = state::GameState{};
            state::level = state::LevelState{};
            for (auto& column : board::board) column.fill(0);
            state::RunState& run = state::run;
            state::makeColourPairs();
            platform::resetMouse(run.mouseButtons);
            platform::setMouseRange(0, 0, 639, 348);
            platform::setGraphicsMode();
            run.pageStart = {0, 32768};
            toolkit::loadFont(run.fontStore, "KELPAR", run.fontId, run.fontStatus);
            int result = 0;
            resources::decodePicture("KELPAR.OV2", 0, 0, result);
            platform::setPaletteEntry(13, 9);
            resources::cutSpriteSheet(state::sprites);
            board::fillPixelTables();
            body();
            return 0;
        });
    }

    std::optional<testsupport::EnteredDataFolder> folder;
    std::string dir;
};

}  // namespace playtest
