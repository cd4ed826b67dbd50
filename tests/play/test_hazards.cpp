// The whirlpool's swallow and move, the message strip's texts, the sea
// refill, the other boats and the renewing tiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "board/board.h"
#include "board/random.h"
#include "play/boat.h"
#include "play/hazards.h"
#include "play/message_strip.h"
#include "play/play_fixture.h"
#include "state/state.h"
#include "resources/sprite_sheet.h"

using namespace playtest;
using state::game;
using state::sprites;

namespace {

// Fixture whose helpers write cells and positions straight into the shared state and draw nothing,
// so a test that checks pictures must have the tested call paint them. The tests share one
// pattern: lay the board, work out the random draws in advance from the saved generator state,
// call `mark()`, run one play step, then compare state, pixels, tones and elapsed ticks.
class Hazards : public PlayMachine {
protected:
    // Rocks everywhere except the cells listed, which get `code`.
    static void rocksBut(const std::vector<std::pair<int, int>>& cells, int code) {
        fill(board::Rock);
        for (auto [c, r] : cells) board::board[c][r] = code;
    }
    static void putWhirlpool(int col, int row) {
        // Sets only the recorded position; the board cell keeps its code. A test that needs the
        // boat to meet the whirlpool must also store `board::Whirlpool` in the cell.
        state::level.whirlCol = col;
        state::level.whirlRow = row;
    }

    // True when the message strip shows exactly `text` on a clean strip.
    static bool stripShows(const std::string& text) {
        // The page is copied first because the next two calls draw the expected strip over it.
        // Comparing the whole page also catches stray pixels outside the strip, but it means that
        // leftovers of an earlier message make the result false.
        std::vector<uint8_t> now(platform::pagePixels(0), platform::pagePixels(0) + 640 * 350);
        play::clearMessageStrip();
        play::showMessage(text);
        const bool same = std::equal(now.begin(), now.end(), platform::pagePixels(0));
        // Requires some ink of colour 14 in the text area, since two equally blank strips would
        // also compare equal.
        bool yellow = false;
        for (int y = 2; y < 20; ++y)
            for (int x = 350; x < 500; ++x) yellow |= platform::pagePixels(0)[y * 640 + x] == 14;
        return same && yellow;
    }
};

// The new whirlpool cell as the described draws find it: row and column
// both reseeded, off the old row and column, on a code below 7.
std::pair<int, int> describedWhirlpoolCell() {
    // The generator state is put back afterwards, so the code under test starts from the same
    // point and repeats these draws. Call this before the move: it reads the whirlpool position
    // and board codes that the move changes. With no admissible cell the loop would not end.
    const uint32_t saved = board::randomState;
    int c = 0, r = 0;
    do {
        // The row is drawn before the column, and a rejected pair redraws both. The ranges are
        // rows 2 to 7 and columns 2 to 8, so the outer ring of the board is not used.
        r = 2 + board::drawFrom(6, true);
        c = 2 + board::drawFrom(7, true);
    } while (c == state::level.whirlCol || r == state::level.whirlRow || board::board[c][r] >= 7);
    board::randomState = saved;
    return {c, r};
}

TEST_F(Hazards, WhirlpoolMovesToTheDrawnCellOffItsRowAndColumn) {
    // Each pass starts at another hundredth of a second, 0, 7, 14 and so on to 98, because the
    // reseeded draws depend on the clock and one start time would exercise only one sequence.
    for (int cc = 0; cc < 100; cc += 7) {
        start(14, 30, 5, cc);
        resetState();
        SCOPED_TRACE("hundredths " + std::to_string(cc));
        fill(board::BendTopRight);
        for (int c = 2; c <= 8; c += 2) board::board[c][3] = board::Crossing;
        board::board[6][6] = board::BigBonus;
        putWhirlpool(4, 5);
        putBoat(4, 5, Heading::Down);
        board::board[4][5] = board::Empty;   // swallowed
        state::level.movedSinceStart = 1;
        // Soils the header strip, so the later comparison with `headerStrip` passes only if the
        // move repaints it.
        platform::drawBox(350, 2, 400, 40, 3, true);
        const auto [col, row] = describedWhirlpoolCell();
        mark();
        play::moveWhirlpool();

        EXPECT_EQ(state::level.whirlCol, col);
        EXPECT_EQ(state::level.whirlRow, row);
        EXPECT_NE(col, 4);
        EXPECT_NE(row, 5);
        EXPECT_EQ(board::board[4][5], board::Empty) << "the old cell stays open water";
        EXPECT_EQ(board::board[col][row], board::Whirlpool);
        EXPECT_TRUE(testsupport::cellShows(col, row, sprites.tileWhirlpoolA));
        // The redraw flag stays set although the picture is already shown; `redrawWhirlpool` is
        // what clears it, once the boat is elsewhere.
        EXPECT_EQ(state::level.whirlRedraw, 1);
        EXPECT_EQ(state::level.movedSinceStart, 0);
        // The clock reference is taken at the end of the appearing, so its ticks are not charged
        // to the player's countdown.
        EXPECT_EQ(state::level.tickTime, platform::timeOfDay());
        EXPECT_EQ(blockShows(350, 2, sprites.headerStrip), "");
        std::vector<Tone> appearing;
        // Nine rising tones two ticks apart: 75 at tick 0, 150 at tick 2, up to 675 at tick 16.
        // Two more ticks follow the last one, which gives the total of 18.
        for (int k = 1; k <= 9; ++k) appearing.push_back({75 * k, 0.1, 2 * (k - 1)});
        EXPECT_EQ(tonesSinceMark(), appearing);
        EXPECT_EQ(ticksSinceMark(), 18);
    }
}

// A cell that `draw` never gives, however often it is called, while the
// clock stands still (the draws go round a short cycle then), among those
// `wanted` accepts; {0, 0} when the cycle gives them all.
std::pair<int, int> cellTheDrawsMiss(const std::function<std::pair<int, int>()>& draw,
                                     const std::function<bool(int, int)>& wanted) {
    // Saving and restoring the generator keeps these 4096 trial draws from shifting the sequence
    // that the tested call will see.
    const uint32_t saved = board::randomState;
    std::set<std::pair<int, int>> given;
    for (int k = 0; k < 4096; ++k) given.insert(draw());
    board::randomState = saved;
    for (int c = 1; c <= board::Columns; ++c)
        for (int r = 1; r <= board::Rows; ++r)
            if (wanted(c, r) && !given.count({c, r})) return {c, r};
    return {0, 0};
}

TEST_F(Hazards, WhirlpoolMoveEndsOnBoardsTheDrawsCannotServe) {
    // One admissible cell, which the draws never reach while the clock
    // stands still.
    putWhirlpool(4, 5);
    putBoat(4, 5, Heading::Right);
    const auto missed = cellTheDrawsMiss(
        [] {
            // The row needs its own statement because braced initialisers are evaluated left to
            // right: written inside the pair, the column would be drawn first and the sequence
            // would differ from `describedWhirlpoolCell`.
            const int r = 2 + board::drawFrom(6, true);
            return std::pair{2 + board::drawFrom(7, true), r};
        },
        [](int c, int r) { return c >= 2 && c <= 8 && r >= 2 && r <= 7 && c != 4 && r != 5; });
    // Stops the test here, since {0, 0} is no cell of the board and the remaining checks would say
    // nothing.
    ASSERT_NE(missed.first, 0) << "the draws reach every cell at this time of day";
    // Done after the search, and it overwrites the whole board, including whatever code the boat's
    // cell had. The one cell left can be found only by something other than repeated drawing.
    rocksBut({missed}, board::BendLeftTop);
    play::moveWhirlpool();
    EXPECT_EQ(state::level.whirlCol, missed.first);
    EXPECT_EQ(state::level.whirlRow, missed.second);
    EXPECT_EQ(board::board[missed.first][missed.second], board::Whirlpool);

    // Every cell below 7 lies in the whirlpool's row or column: it stays
    // under the boat, with no appearing.
    std::vector<std::pair<int, int>> lines;
    // Row 5 and column 4 together make a cross through the whirlpool. Cell (4, 5) is listed twice,
    // which is harmless because both entries store the same code.
    for (int c = 1; c <= 9; ++c) lines.push_back({c, 5});
    for (int r = 1; r <= 8; ++r) lines.push_back({4, r});
    rocksBut(lines, board::StraightVertical);
    putWhirlpool(4, 5);
    state::level.movedSinceStart = 1;
    mark();
    play::moveWhirlpool();
    EXPECT_EQ(state::level.whirlCol, 4);
    EXPECT_EQ(state::level.whirlRow, 5);
    EXPECT_EQ(board::board[4][5], board::Whirlpool);
    EXPECT_EQ(state::level.whirlRedraw, 1);
    EXPECT_EQ(state::level.movedSinceStart, 0);
    EXPECT_TRUE(tonesSinceMark().empty());

    // The whole step still ends: the boat is put down on the same cell and
    // the countdown starts.
    rocksBut(lines, board::StraightHorizontal);
    board::board[4][5] = board::Whirlpool;
    putBoat(3, 5, Heading::Right);
    // One call covers the whole chain: the boat goes right from (3, 5) onto the whirlpool at (4,
    // 5), is swallowed, the whirlpool finds no other place, and the boat is set down again.
    play::moveBoat();
    EXPECT_EQ(state::level.boatCol, 4);
    EXPECT_EQ(state::level.boatRow, 5);
    // Setting the boat down replaces the whirlpool code stored in this cell above.
    EXPECT_EQ(board::board[4][5], 2);
    EXPECT_TRUE(testsupport::cellShows(4, 5, sprites.boatRight));
    EXPECT_EQ(state::level.clockSegments, 4);
    EXPECT_EQ(game.levelOver, 0);
}

TEST_F(Hazards, SwallowSpinsTheBoatAwayAndEndsDoublePoints) {
    // With the sound off no tone is expected, yet the tick count checked below is the same 28: the
    // animation's pace must not depend on the sound.
    for (int soundOff : {0, 1}) {
        resetState();
        SCOPED_TRACE("soundOff " + std::to_string(soundOff));
        state::run.soundOff = soundOff;
        fill(board::BendLeftTop);
        putWhirlpool(4, 5);
        putBoat(4, 5, Heading::Right);
        state::level.doublePoints = 1;
        platform::drawBox(350, 2, 500, 40, 3, true);
        // A renewing tile is still on its way back at (7, 7) when the boat is swallowed. The
        // swallow has to restore it at once and end the pending state. The lists are filled from
        // index 1.
        game.renewState = state::RenewState::ComingBack;
        state::level.renewCount = 1;
        state::level.renewCol[1] = 7;
        state::level.renewRow[1] = 7;
        board::board[7][7] = board::Empty;
        mark();
        play::swallowBoat();

        EXPECT_EQ(state::level.doublePoints, 0);
        EXPECT_TRUE(stripShows(" WHIRLPOOL !"));
        EXPECT_EQ(game.renewState, state::RenewState::None);
        EXPECT_EQ(board::board[7][7], board::RenewingBonus);
        EXPECT_EQ(board::board[4][5], board::Empty);
        EXPECT_TRUE(testsupport::cellShows(4, 5, sprites.tileWater));
        EXPECT_EQ(ticksSinceMark(), 28);
        std::vector<Tone> expected;
        if (!soundOff) {
            int64_t at = 0;
            // `at` grows before it is stored, so the first tone falls on tick 2 and the eighth on
            // tick 16. The next five run from 18 to 26, the 300 tone shares tick 26, and the last
            // one comes at 28, the full length of the swallow.
            for (int k = 0; k < 8; ++k) expected.push_back({200, 0.2, at += 2});
            for (int k = 0; k < 5; ++k) expected.push_back({100, 0.3, at += 2});
            expected.push_back({300, 0.4, at});
            expected.push_back({100, 0.3, at + 2});
        }
        EXPECT_EQ(tonesSinceMark(), expected);
    }
}

TEST_F(Hazards, WhirlpoolPictureComesBackWhenTheBoatHasLeftIt) {
    putWhirlpool(6, 3);
    // Covers the page with a plain colour, so the whirlpool picture cannot already be there and
    // any later match comes from `redrawWhirlpool`.
    platform::drawBox(0, 0, 639, 349, 2, true);

    // Nothing while the boat is on it or nothing is to be drawn.
    putBoat(6, 3, Heading::Up);
    state::level.whirlRedraw = 1;
    // This local does not get in the way of `state::level` below, because a name before `::` is
    // looked up only among namespaces, types and templates.
    const uint32_t state = board::randomState;
    play::redrawWhirlpool();
    // A refused redraw stays pending while the boat covers the cell; clearing the flag here would
    // lose the picture once the boat leaves.
    EXPECT_EQ(state::level.whirlRedraw, 1);
    putBoat(6, 2, Heading::Up);
    state::level.whirlRedraw = 0;
    play::redrawWhirlpool();
    // Neither refused call may use up a draw, or every later random choice would shift.
    EXPECT_EQ(board::randomState, state);
    EXPECT_FALSE(testsupport::cellShows(6, 3, sprites.tileWhirlpoolA));

    // Otherwise a draw (not reseeded) picks the frame.
    std::set<int> phases;
    // Tries seeds until both frames have come up. A new phase is recorded before its checks run,
    // so the pass that completes the set is still checked in full; the limit of 99 seeds is caught
    // by the count after the loop.
    for (uint32_t seed = 1; phases.size() < 2 && seed < 100; ++seed) {
        board::randomState = seed;
        const int phase = 1 + board::drawFrom(2, false);
        phases.insert(phase);
        // Rewinds to the same seed after the prediction, so the call repeats that very draw.
        board::randomState = seed;
        state::level.whirlRedraw = 1;
        // An arbitrary nonzero count, so that the reset to 0 can be seen.
        state::level.whirlBlinkCount = 77;
        play::redrawWhirlpool();
        SCOPED_TRACE("phase " + std::to_string(phase));
        EXPECT_EQ(state::level.whirlRedraw, 0);
        EXPECT_EQ(state::level.whirlBlinkCount, 0);
        EXPECT_EQ(state::level.whirlPhase, phase == 1 ? 1 : 0);
        EXPECT_TRUE(testsupport::cellShows(6, 3, phase == 1 ? sprites.tileWhirlpoolA : sprites.tileWhirlpoolB));
    }
    EXPECT_EQ(phases.size(), 2u);
}

TEST_F(Hazards, DoublePointsMessage) {
    // `stripShows` compares against a clean strip, so anything left from before must go first.
    play::clearMessageStrip();
    play::showDoublePoints();
    EXPECT_TRUE(stripShows("DOUBLE POINTS !"));
}

// The rock of the refill as the described draws find it: the column
// reseeded, the row not.
std::pair<int, int> describedRockCell() {
    // Here the column comes first and the row continues from the same seed, the reverse of the
    // whirlpool's order. Only an empty cell outside the boat's row and off the whirlpool is
    // accepted, so a board without one would keep this loop running.
    const uint32_t saved = board::randomState;
    int c = 0, r = 0;
    do {
        c = 1 + board::drawFrom(9, true);
        r = 1 + board::drawFrom(8, false);
    } while ((c == state::level.whirlCol && r == state::level.whirlRow) ||
             board::board[c][r] != board::Empty || r == state::level.boatRow);
    board::randomState = saved;
    return {c, r};
}

TEST_F(Hazards, RefillPutsItsRockOffTheBoatsRowAndTheWhirlpool) {
    // Open water: the boat's whole row, the whirlpool's cell and a few others.
    const std::vector<std::pair<int, int>> others = {{2, 7}, {8, 2}, {5, 1}};
    for (int cc = 0; cc < 100; cc += 9) {
        start(8, 15, 40, cc);
        resetState();
        SCOPED_TRACE("hundredths " + std::to_string(cc));
        fill(board::BendLeftBottom);
        std::vector<std::pair<int, int>> open = others;
        for (int c = 1; c <= 9; ++c) open.push_back({c, 4});
        // The whirlpool's own cell is open too, giving 13 open cells: three others, nine in the
        // boat's row and this one. Only the three others may take the rock.
        open.push_back({6, 6});
        for (auto [c, r] : open) board::board[c][r] = board::Empty;
        putWhirlpool(6, 6);
        putBoat(3, 4, Heading::Right);
        // Everything the refill must reset starts at a value other than its expected result, so an
        // untouched field fails the checks.
        state::level.doublePoints = 1;
        state::level.meterFull = 1;
        state::level.meterCount = 25;
        state::level.boatMotion = state::BoatMotion::Sailing;
        state::level.movedSinceStart = 1;
        game.score = 40;
        game.bonusPoints = 10;
        // Must be worked out before the refill, which leaves none of these cells empty.
        const auto rock = describedRockCell();
        mark();
        play::refillSea();

        EXPECT_NE(std::find(others.begin(), others.end(), rock), others.end());
        EXPECT_EQ(board::board[rock.first][rock.second], board::Rock);
        // All open cells but the rock's get a plain tile from 1 to 7 with its matching picture,
        // including the whirlpool's cell and the one under the boat.
        for (auto [c, r] : open) {
            if (std::pair{c, r} == rock) continue;
            SCOPED_TRACE("cell " + std::to_string(c) + "," + std::to_string(r));
            EXPECT_GE(board::board[c][r], 1);
            EXPECT_LE(board::board[c][r], 7);
            EXPECT_TRUE(testsupport::cellShows(c, r, board::tileSprite(board::board[c][r])));
        }
        // One tone for each tile laid and none for the rock: 13 open cells give 12 tones.
        EXPECT_EQ(tonesPlayed(), plain(std::vector<Tone>(open.size() - 1, {75, 0.1})));
        EXPECT_EQ(state::level.doublePoints, 0);
        EXPECT_EQ(state::level.meterFull, 0);
        EXPECT_EQ(state::level.meterCount, 0);
        EXPECT_EQ(blockShows(227, 284, sprites.meterEmptyBar), "");
        // Both totals are added to, not replaced: the bonus goes from 10 to 35 and the score from
        // 40 to 48.
        EXPECT_EQ(game.bonusPoints, 35);
        EXPECT_EQ(game.score, 48);
        EXPECT_EQ(state::level.boatMotion, state::BoatMotion::Waiting);
        EXPECT_EQ(state::level.clockSegments, 6);
        EXPECT_EQ(state::level.movedSinceStart, 0);
        EXPECT_EQ(state::level.tickTime, platform::timeOfDay());
    }
}

TEST_F(Hazards, RefillFindsTheOnlyCellForItsRockWhenTheDrawsMissIt) {
    fill(board::StraightVertical);
    putWhirlpool(6, 6);
    putBoat(1, 4, Heading::Right);
    const auto missed = cellTheDrawsMiss(
        [] {
            // The column is drawn first, with a reseed, and the row after it without one, as in
            // `describedRockCell`; another order would search a different cycle.
            const int c = 1 + board::drawFrom(9, true);
            return std::pair{c, 1 + board::drawFrom(8, false)};
        },
        [](int, int r) { return r != 4; });
    ASSERT_NE(missed.first, 0) << "the draws reach every cell at this time of day";
    // The only empty cell on the board, so the rock has no other place to go.
    board::board[missed.first][missed.second] = board::Empty;
    play::refillSea();
    EXPECT_EQ(board::board[missed.first][missed.second], board::Rock);
}

TEST_F(Hazards, RefillWithNowhereForTheRockStillFillsTheSea) {
    fill(board::StraightVertical);
    // Every empty cell is ruled out for the rock, by the boat's row or by the whirlpool.
    // `describedRockCell` is not used here because it would never return.
    for (int c = 1; c <= 9; ++c) board::board[c][4] = board::Empty;
    board::board[6][6] = board::Empty;
    putWhirlpool(6, 6);
    putBoat(1, 4, Heading::Right);
    state::run.soundOff = 1;
    play::refillSea();
    // Checks the full board, so no cell may stay empty, and the countdown must still be set as
    // after an ordinary refill.
    for (int c = 1; c <= 9; ++c)
        for (int r = 1; r <= 8; ++r) {
            EXPECT_GE(board::board[c][r], 1) << c << "," << r;
            EXPECT_LE(board::board[c][r], 7) << c << "," << r;
        }
    EXPECT_EQ(state::level.clockSegments, 6);
}

TEST_F(Hazards, OtherBoatsBecomePlainTiles) {
    fill(board::Crossing);
    // The leading zeros fill index 0, which is not used: the boat tables count from 1.
    const int cols[] = {0, 2, 5, 8}, rows[] = {0, 3, 6, 2};
    for (int k = 1; k <= 3; ++k) {
        state::level.otherBoatCol[k] = cols[k];
        state::level.otherBoatRow[k] = rows[k];
        board::board[cols[k]][rows[k]] = board::OtherBoat;
    }
    game.otherBoats = 3;
    // Each tile its own reseeded draw from 1..6.
    const uint32_t saved = board::randomState;
    int expected[4] = {};
    // The three draws are made in table order, the order in which the replacement must also take
    // them for the codes to match.
    for (int k = 1; k <= 3; ++k) expected[k] = 1 + board::drawFrom(6, true);
    board::randomState = saved;
    auto before = board::board;
    play::replaceOtherBoats();

    EXPECT_EQ(game.otherBoats, 0);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(board::board[cols[k]][rows[k]], expected[k]) << k;
        EXPECT_TRUE(testsupport::cellShows(cols[k], rows[k], board::tileSprite(expected[k]))) << k;
        // The three expected changes are entered here, so the comparison of whole boards below
        // fails if any other cell was touched.
        before[cols[k]][rows[k]] = expected[k];
    }
    EXPECT_EQ(board::board, before);

    // A count beyond the tables reads nothing outside them.
    game.otherBoats = 40;
    play::replaceOtherBoats();
    EXPECT_EQ(game.otherBoats, 0);
}

TEST_F(Hazards, RenewingTilesRestored) {
    state::level.renewCount = 2;
    // Entry 0 is filler, so the tiles are (3, 8) and (9, 1), which lie on the last row and in the
    // last column.
    state::level.renewCol = {0, 3, 9};
    state::level.renewRow = {0, 8, 1};
    game.renewState = state::RenewState::ComingBack;
    play::restoreRenewingTiles();
    EXPECT_EQ(game.renewState, state::RenewState::None);
    for (auto [c, r] : {std::pair{3, 8}, std::pair{9, 1}}) {
        EXPECT_EQ(board::board[c][r], board::RenewingBonus);
        EXPECT_TRUE(testsupport::cellShows(c, r, sprites.tileRenewingBonus));
    }
    // Only the count is out of range; the call must still return and leave no renewal pending.
    state::level.renewCount = 99;
    play::restoreRenewingTiles();
    EXPECT_EQ(game.renewState, state::RenewState::None);
}

}  // namespace
