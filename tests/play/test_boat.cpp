// One step of the boat: where it goes, what it leaves behind, what it
// scores and how it sounds, and how it sinks.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "board/board.h"
#include "play/boat.h"
#include "play/play_fixture.h"
#include "state/state.h"
#include "resources/sprite_sheet.h"
#include "support/heading_names.h"

using namespace playtest;
using state::game;
using state::sprites;

namespace {

// Each test lays out a few cells, puts the boat down and calls moveBoat, then reads back the
// state, the pixels of the cells and the tones with their ticks. Tests that run several cases call
// reset between them; it leaves state::run and the screen alone, so soundOff or a patch of screen
// that matters is set after it.
class Boat : public PlayMachine {
protected:
    // A fresh level state with the board all open water, keeping the machine.
    void reset() {
        game = state::GameState{};
        state::level = state::LevelState{};
        fill(board::Empty);
        // Without a new mark the tones and ticks of the case before would count towards the next
        // one.
        mark();
    }
};

constexpr Heading Up = Heading::Up, Right = Heading::Right, Down = Heading::Down,
                  Left = Heading::Left;

// For each heading: the codes that take a boat entering a cell and the
// heading it leaves in (every other code does not take it), the cell ahead
// of (5, 4), and the boat's edge cell with the cell on the far side.
struct Way {
    Heading heading;
    std::map<int, Heading> takes;
    // Rows count downwards, so Up leads from (5, 4) to (5, 3). The edge cells follow from a board
    // of 9 columns and 8 rows: Up from (5, 1) comes out at (5, 8), Right from (9, 4) at (1, 4).
    int aheadCol, aheadRow;
    int fromCol, fromRow, toCol, toRow;
};
// A bend joins two sides of its cell, so it stands under two headings: code 1 turns Right to Up
// and Down to Left. Codes 5 and 8 take only Up and Down, 6 and 9 only Right and Left, and 7, 13,
// 14, 15 and 18 let the boat through on any heading. A change to one entry usually needs its
// partner changed too.
const Way ways[] = {
    {Up, {{2, Left}, {4, Right}, {5, Up}, {7, Up}, {8, Up}, {13, Up}, {14, Up}, {15, Up}, {18, Up}},
     5, 3, 5, 1, 5, 8},
    {Right, {{1, Up}, {2, Down}, {6, Right}, {7, Right}, {9, Right}, {13, Right}, {14, Right},
             {15, Right}, {18, Right}},
     6, 4, 9, 4, 1, 4},
    {Down, {{1, Left}, {3, Right}, {5, Down}, {7, Down}, {8, Down}, {13, Down}, {14, Down},
            {15, Down}, {18, Down}},
     5, 5, 5, 8, 5, 1},
    {Left, {{3, Up}, {4, Down}, {6, Left}, {7, Left}, {9, Left}, {13, Left}, {14, Left},
            {15, Left}, {18, Left}},
     4, 4, 1, 4, 9, 4},
};
const Way& way(Heading h) {
    for (const Way& w : ways)
        if (w.heading == h) return w;
    // Every heading has an entry in the table, so this is reached only with a number that is none
    // of the four; returning nothing from a function that returns a reference would be undefined.
    throw std::out_of_range("no such heading");
}

// The sinking as it sounds from tick `at`: the tile flash when the boat had
// moved, the spin through the four headings, the sinking frames and a
// second; then the tone that ends every step.
std::vector<Tone> sinkTones(int64_t at, bool flash) {
    std::vector<Tone> tones;
    // Each of the five flashes takes 4 ticks and sounds at its ticks 0 and 3, so a sinking with
    // the flash runs 20 ticks longer.
    for (int k = 0; flash && k < 5; ++k) {
        tones.push_back({100, 0.2, at});
        tones.push_back({100, 0.2, at + 3});
        at += 4;
    }
    for (int k = 0; k < 12; ++k, at += 2) tones.push_back({100, 0.1, at});
    // The spin's 12 tones take 24 ticks. What follows is silent and takes 36, so the last tone
    // comes at tick 60, or at 80 after a flash; the tests of the elapsed ticks use the same two
    // numbers.
    at += 6 + 4 + 4 + 4 + 18;
    tones.push_back({200, 0.5, at});
    return tones;
}

TEST_F(Boat, SailsAheadAndLeavesOpenWaterBehind) {
    fill(board::StraightHorizontal);
    board::board[3][4] = board::Crossing;
    putBoat(2, 4, Heading::Right);
    play::moveBoat();
    play::moveBoat();

    EXPECT_EQ(state::level.boatCol, 4);
    EXPECT_EQ(state::level.boatRow, 4);
    EXPECT_EQ(state::level.boatDir, Right);
    EXPECT_TRUE(testsupport::cellShows(4, 4, sprites.boatRight));
    EXPECT_EQ(board::board[4][4], board::StraightHorizontal) << "the tile under the boat stays";
    // Both cells it left, the crossing too, are open water now.
    for (int col : {2, 3}) {
        EXPECT_EQ(board::board[col][4], board::Empty) << col;
        EXPECT_TRUE(testsupport::cellShows(col, 4, sprites.tileWater)) << col;
    }
    EXPECT_EQ(game.score, 16);
    EXPECT_EQ(state::level.meterCount, 2);
    EXPECT_EQ(state::level.movedSinceStart, 1);
    EXPECT_EQ(game.levelOver, 0);
    EXPECT_EQ(tonesPlayed(), (std::vector<std::pair<int, double>>{{200, 0.5}, {200, 0.5}}));
    // The second step's tone waits for the first one's half tick and itself holds nobody, so two
    // steps take half a tick, which does not make a whole one.
    EXPECT_EQ(ticksSinceMark(), 0) << "a step within the board does not wait";
}

TEST_F(Boat, EntersTurnsOrSinksByTheCodeAhead) {
    // Every heading meets every listed code, 76 cases; a code missing from takes must sink the
    // boat, so a tile that starts to let the boat through has to be added to the table.
    for (const Way& w : ways)
        for (int code : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 100}) {
            reset();
            SCOPED_TRACE(headingName(w.heading) + ", code " + std::to_string(code));
            // The heading the countdown left in the cell.
            board::board[5][4] = board::headingNumber(w.heading);
            board::board[w.aheadCol][w.aheadRow] = code;
            putBoat(5, 4, w.heading);
            // Enough for the penalty to stay above zero: 200 - 100 + 8 = 108. From 50 points the
            // lift to zero would hide the sum.
            game.score = 200;
            play::moveBoat();

            EXPECT_EQ(board::board[5][4], board::Empty);
            const auto it = w.takes.find(code);
            if (it != w.takes.end()) {
                EXPECT_EQ(game.levelOver, 0);
                EXPECT_EQ(state::level.boatCol, w.aheadCol);
                EXPECT_EQ(state::level.boatRow, w.aheadRow);
                EXPECT_EQ(state::level.boatDir, it->second);
                EXPECT_TRUE(testsupport::cellShows(state::level.boatCol, state::level.boatRow, board::boatSprite(it->second)));
                EXPECT_TRUE(testsupport::cellShows(5, 4, sprites.tileWater));
                EXPECT_EQ(board::board[w.aheadCol][w.aheadRow], code);
                EXPECT_EQ(game.score, code == board::Penalty ? 108 : 208);
                EXPECT_EQ(state::level.meterCount, 1);
            } else {
                EXPECT_EQ(game.levelOver, 1);
                EXPECT_EQ(state::level.boatCol, 5);
                EXPECT_EQ(state::level.boatRow, 4);
                EXPECT_TRUE(testsupport::cellShows(5, 4, sprites.tileWater)) << "sunk";
                EXPECT_EQ(game.score, 200);
                EXPECT_EQ(state::level.meterCount, 0);
            }
        }
}

TEST_F(Boat, WrapsAcrossEachEdgeOrStopsThere) {
    for (const Way& w : ways)
        for (int code : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15, 18}) {
            reset();
            SCOPED_TRACE(headingName(w.heading) + ", code " + std::to_string(code));
            board::board[w.fromCol][w.fromRow] = board::Crossing;
            board::board[w.toCol][w.toRow] = code;
            putBoat(w.fromCol, w.fromRow, w.heading);
            state::level.movedSinceStart = 1;
            state::level.doublePoints = 1;
            game.score = 200;
            state::run.soundOff = 1;
            play::moveBoat();

            // The try to cross is enough for these two: they hold for a boat that is stopped as
            // well.
            EXPECT_EQ(state::level.whirlBlinkCount, -300);
            EXPECT_EQ(state::level.tickTime, platform::timeOfDay());
            const auto it = w.takes.find(code);
            if (it != w.takes.end()) {
                EXPECT_EQ(game.levelOver, 0);
                EXPECT_EQ(state::level.boatCol, w.toCol);
                EXPECT_EQ(state::level.boatRow, w.toRow);
                EXPECT_EQ(state::level.boatDir, it->second);
                EXPECT_TRUE(testsupport::cellShows(w.toCol, w.toRow, board::boatSprite(it->second)));
                EXPECT_EQ(board::board[w.fromCol][w.fromRow], board::Empty);
                EXPECT_TRUE(testsupport::cellShows(w.fromCol, w.fromRow, sprites.tileWater));
                EXPECT_EQ(state::level.doublePoints, 0) << "a step across an edge ends double points";
                EXPECT_EQ(blockShows(350, 2, sprites.headerStrip), "");
                // 8, where a doubled step would score 16: double points have ended by the time the
                // step is counted.
                EXPECT_EQ(game.score, code == board::Penalty ? 108 : 208);
                EXPECT_EQ(ticksSinceMark(), 2);
            } else {
                // Stopped in place: nothing drawn before the sinking, which
                // shows no tile flash even though the boat had moved.
                EXPECT_EQ(game.levelOver, 1);
                EXPECT_EQ(state::level.boatCol, w.fromCol);
                EXPECT_EQ(state::level.boatRow, w.fromRow);
                // The cleared flag is what keeps the tile flash away: the sinking takes 60 ticks
                // after the 2 of the crossing, not 80.
                EXPECT_EQ(state::level.movedSinceStart, 0);
                // Unlike a sinking within the board, which empties the boat's cell, a stop at the
                // edge leaves the code in place.
                EXPECT_EQ(board::board[w.fromCol][w.fromRow], board::Crossing);
                EXPECT_EQ(board::board[w.toCol][w.toRow], code);
                EXPECT_EQ(game.score, 200);
                EXPECT_EQ(ticksSinceMark(), 2 + 60);
            }
        }
}

TEST_F(Boat, SinkingFlashesTheTileItLeftOnlyAfterTheBoatHasMoved) {
    for (int movedBefore : {0, 1}) {
        reset();
        SCOPED_TRACE("movedSinceStart " + std::to_string(movedBefore));
        board::board[5][4] = board::StraightHorizontal;
        board::board[6][4] = board::StraightVertical;
        putBoat(5, 4, Heading::Right);
        state::level.movedSinceStart = movedBefore;
        game.score = 40;
        // Something else is painted over the speed button's place first, so that finding the
        // background there proves the step drew it.
        platform::drawBox(130, 24, 206, 74, 3, true);
        play::moveBoat();

        EXPECT_EQ(tonesSinceMark(), sinkTones(0, movedBefore == 1));
        EXPECT_EQ(ticksSinceMark(), movedBefore ? 80 : 60);
        EXPECT_EQ(game.levelOver, 1);
        EXPECT_EQ(game.score, 40) << "a failed step earns nothing";
        EXPECT_EQ(state::level.meterCount, 0);
        EXPECT_EQ(board::board[5][4], board::Empty);
        EXPECT_TRUE(testsupport::cellShows(5, 4, sprites.tileWater));
        EXPECT_EQ(blockShows(130, 24, sprites.clockBackground), "") << "the speed button goes";
    }
}

TEST_F(Boat, SinkingInDoublePointsWipesTheMessageButKeepsTheMode) {
    putBoat(5, 4, Heading::Up);
    state::level.doublePoints = 1;
    platform::drawBox(350, 2, 400, 40, 3, true);
    play::moveBoat();
    EXPECT_EQ(game.levelOver, 1);
    EXPECT_EQ(blockShows(350, 2, sprites.headerStrip), "");
    // A step across an edge clears the mode; sinking within the board leaves it set, so whatever
    // runs after the level still finds it.
    EXPECT_EQ(state::level.doublePoints, 1);
}

TEST_F(Boat, WhirlpoolWithinTheBoardCarriesTheBoatToItsNewPlace) {
    fill(board::BendLeftTop);
    board::board[4][4] = board::StraightHorizontal;
    board::board[5][4] = board::Whirlpool;
    state::level.whirlCol = 5;
    state::level.whirlRow = 4;
    putBoat(4, 4, Heading::Right);
    state::level.boatMotion = state::BoatMotion::Sailing;
    state::level.doublePoints = 1;
    state::level.movedSinceStart = 1;
    play::moveBoat();

    // The new place is picked during the step, so the test reads it back and checks only what
    // holds for any choice: both column and row differ from the old ones.
    const int col = state::level.whirlCol, row = state::level.whirlRow;
    EXPECT_NE(col, 5);
    EXPECT_NE(row, 4);
    EXPECT_EQ(state::level.boatCol, col);
    EXPECT_EQ(state::level.boatRow, row);
    EXPECT_EQ(state::level.boatDir, Right);
    EXPECT_EQ(board::board[col][row], board::headingNumber(Right))
        << "the cell holds the heading for the countdown";
    EXPECT_TRUE(testsupport::cellShows(col, row, sprites.boatRight));
    for (int c : {4, 5}) {
        EXPECT_EQ(board::board[c][4], board::Empty) << c;
        EXPECT_TRUE(testsupport::cellShows(c, 4, sprites.tileWater)) << c;
    }
    // The countdown starts again with four segments to go.
    EXPECT_EQ(state::level.boatMotion, state::BoatMotion::Waiting);
    EXPECT_EQ(state::level.clockSegments, 4);
    EXPECT_EQ(blockShows(143, 24, sprites.clockFace), "");
    EXPECT_EQ(state::level.tickTime, platform::timeOfDay());
    // The whirlpool ends double points; the step scores single.
    EXPECT_EQ(state::level.doublePoints, 0);
    EXPECT_EQ(game.score, 8);
    EXPECT_EQ(state::level.meterCount, 1);
    EXPECT_EQ(state::level.whirlRedraw, 1) << "the boat still stands on the whirlpool";
    EXPECT_EQ(game.levelOver, 0);
    // The successful step counts as a move, so the countdown's reset of the
    // flag does not last past the step.
    EXPECT_EQ(state::level.movedSinceStart, 1);
    EXPECT_EQ(blockShows(350, 2, sprites.headerStrip), "") << "the message is wiped";

    // The spin (eight frames with 200 Hz, six with 100 Hz and 300 Hz before
    // the last wait), the appearing (75..675 Hz), each 2 ticks apart.
    std::vector<Tone> expected;
    // at is raised before each spin tone and after each appearing one. 14 spin frames of 2 ticks
    // end at 28, where the last 100 Hz tone and the first of 75 Hz share a tick; nine more steps
    // of 2 give 46, the tick of the closing tone.
    int64_t at = 0;
    for (int k = 0; k < 8; ++k) expected.push_back({200, 0.2, at += 2});
    for (int k = 0; k < 5; ++k) expected.push_back({100, 0.3, at += 2});
    // It is queued behind the 100 Hz tone of tick 26: that one lasts 0.3, so this starts at 26.3
    // and still counts as tick 26.
    expected.push_back({300, 0.4, at});
    expected.push_back({100, 0.3, at += 2});
    for (int k = 1; k <= 9; ++k, at += 2) expected.push_back({75 * k, 0.1, at});
    expected.push_back({200, 0.5, at});
    EXPECT_EQ(tonesSinceMark(), expected);
    EXPECT_EQ(ticksSinceMark(), 46);
}

TEST_F(Boat, WhirlpoolAcrossAnEdgeSinksTheBoatOnIt) {
    board::board[5][1] = board::StraightVertical;
    board::board[5][8] = board::Whirlpool;
    state::level.whirlCol = 5;
    state::level.whirlRow = 8;
    putBoat(5, 1, Heading::Up);
    state::level.movedSinceStart = 1;
    play::moveBoat();

    EXPECT_EQ(game.levelOver, 1);
    // The crossing itself succeeds, so the boat stands at the far cell and the one it left is
    // water; only then does the whirlpool sink it, in place of carrying it elsewhere.
    EXPECT_EQ(state::level.boatCol, 5);
    EXPECT_EQ(state::level.boatRow, 8);
    EXPECT_EQ(board::board[5][1], board::Empty);
    EXPECT_TRUE(testsupport::cellShows(5, 1, sprites.tileWater));
    EXPECT_TRUE(testsupport::cellShows(5, 8, sprites.tileWater)) << "it sank on the whirlpool cell";
    // No tile flash on the whirlpool cell.
    EXPECT_EQ(tonesSinceMark(), sinkTones(2, false));
}

TEST_F(Boat, DoublePointsLastThroughStepsWithinTheBoard) {
    fill(board::StraightHorizontal);
    board::board[6][4] = board::BigBonus;
    board::board[7][4] = board::RenewingBonus;
    putBoat(5, 4, Heading::Right);
    state::level.doublePoints = 1;
    game.penaltyAnimating = 1;
    play::moveBoat();
    EXPECT_EQ(game.bonusPoints, 100);
    EXPECT_EQ(game.penaltyAnimating, 0) << "a big bonus within the board stops the penalty tile";
    play::moveBoat();
    EXPECT_EQ(game.bonusPoints, 130);
    play::moveBoat();
    EXPECT_EQ(state::level.doublePoints, 1);
    EXPECT_EQ(game.score, 48);
}

TEST_F(Boat, DoubledTileBonusAcrossAnEdgeExceptAcrossTheTop) {
    struct Case {
        int code;
        Heading heading;
        double bonus;
    } cases[] = {
        {board::BigBonus, Up, 50},       {board::BigBonus, Right, 100},
        {board::BigBonus, Down, 100},    {board::BigBonus, Left, 100},
        {board::RenewingBonus, Up, 15},  {board::RenewingBonus, Down, 30},
    };
    for (const Case& c : cases) {
        reset();
        SCOPED_TRACE("code " + std::to_string(c.code) + ", " + headingName(c.heading));
        const Way& w = way(c.heading);
        board::board[w.toCol][w.toRow] = c.code;
        putBoat(w.fromCol, w.fromRow, c.heading);
        state::level.doublePoints = 1;
        game.penaltyAnimating = 1;
        play::moveBoat();
        // With no refill due, the big tile is still scored in double mode when the boat crosses to
        // the right, down or left, but in single mode over the top: 2 x 50 = 100 against 50. The
        // step's own 8 are single in each case, since the mode is over by then.
        EXPECT_EQ(game.bonusPoints, c.bonus);
        EXPECT_EQ(game.score, 8);
        EXPECT_EQ(state::level.doublePoints, 0);
        EXPECT_EQ(game.penaltyAnimating, 1) << "only within the board";
    }
}

TEST_F(Boat, TwentyStepsFillTheMeterAndLaterOnesDrawNothing) {
    // A path that winds through rows 1 to 3 without touching an edge it
    // would cross.
    for (int c = 1; c <= 9; ++c)
        board::board[c][1] = board::board[c][2] = board::board[c][3] = board::StraightHorizontal;
    board::board[9][1] = board::BendLeftBottom;
    board::board[9][2] = board::BendLeftTop;
    board::board[1][2] = board::BendBottomRight;
    board::board[1][3] = board::BendTopRight;
    // From (1, 1) the boat takes 8 steps to column 9, one down, 8 back to column 1, one down and
    // two to the right: step 20 ends on (3, 3).
    putBoat(1, 1, Heading::Right);
    for (int step = 1; step <= 20; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        // Marked anew for each step, so that after the loop only the tones of step 20 are left to
        // compare.
        mark();
        play::moveBoat();
        ASSERT_EQ(game.levelOver, 0);
        EXPECT_EQ(state::level.meterCount, step);
        EXPECT_EQ(state::level.meterFull, step == 20 ? 1 : 0);
        EXPECT_EQ(blockShows(board::meterX[step], 285, sprites.meterSegment), "");
    }
    EXPECT_EQ(blockShows(313, 284, sprites.meterFullBar), "");
    std::vector<Tone> full = toneSteps(500, 600, 5, 21, 0.2);
    full.push_back({200, 0.5});
    EXPECT_EQ(tonesPlayed(), plain(full));

    // The refill waits for a crossing of an edge; the meter shows no more.
    auto meterArea = [] {
        std::vector<uint8_t> pixels;
        for (int y = 284; y <= 316; ++y)
            for (int x = 220; x <= 540; ++x) pixels.push_back(platform::pagePixels(0)[y * 640 + x]);
        return pixels;
    };
    const std::vector<uint8_t> meter = meterArea();
    // A copy to compare with. It has the name of the namespace, but a name before :: is looked up
    // among namespaces and types only, so board::board still reaches the real board.
    auto board = board::board;
    mark();
    play::moveBoat();
    EXPECT_EQ(state::level.meterCount, 21);
    EXPECT_EQ(state::level.meterFull, 1);
    EXPECT_EQ(meterArea(), meter);
    // The cell that step 20 ended on is the only one step 21 may change.
    board[3][3] = board::Empty;
    EXPECT_EQ(board::board, board) << "no refill within the board";
    EXPECT_EQ(tonesPlayed(), (std::vector<std::pair<int, double>>{{200, 0.5}}));
}

TEST_F(Boat, FullMeterRefillsTheSeaAtTheNextUnstoppedCrossing) {
    fill(board::BendTopRight);
    const std::vector<std::pair<int, int>> open = {{2, 2}, {3, 4}, {4, 7}, {7, 8}, {8, 1}, {6, 5}};
    for (auto [c, r] : open) board::board[c][r] = board::Empty;
    board::board[9][4] = board::StraightHorizontal;
    board::board[1][4] = board::BigBonus;
    board::board[5][6] = board::Whirlpool;
    state::level.whirlCol = 5;
    state::level.whirlRow = 6;

    // A stopped crossing leaves the refill pending.
    putBoat(9, 4, Heading::Right);
    // A vertical straight does not take a boat heading Right, so the try fails and the full meter
    // has to survive it.
    board::board[1][4] = board::StraightVertical;
    state::level.meterFull = 1;
    state::level.meterCount = 23;
    auto before = board::board;
    play::moveBoat();
    EXPECT_EQ(board::board, before);
    EXPECT_EQ(state::level.meterFull, 1);

    reset();
    // reset has emptied the board and the level state, so the layout comes back from the copy,
    // which holds the vertical straight at (1, 4); the next line puts the bonus tile there.
    board::board = before;
    board::board[1][4] = board::BigBonus;
    putBoat(9, 4, Heading::Right);
    state::level.whirlCol = 5;
    state::level.whirlRow = 6;
    state::level.meterFull = 1;
    state::level.meterCount = 23;
    state::level.boatMotion = state::BoatMotion::Sailing;
    state::level.doublePoints = 1;
    game.score = 100;
    play::moveBoat();

    EXPECT_EQ(state::level.boatCol, 1);
    EXPECT_TRUE(testsupport::cellShows(1, 4, sprites.boatRight));
    // One rock on open water off the boat's row; every other open cell,
    // the one the boat left too, a fresh tile 1..7.
    std::vector<std::pair<int, int>> refilled = open;
    // The boat has left (9, 4) before the refill, so seven cells are open, and the two of them in
    // row 4 may not get the rock.
    refilled.push_back({9, 4});
    int rocks = 0;
    for (auto [c, r] : refilled) {
        SCOPED_TRACE("cell " + std::to_string(c) + "," + std::to_string(r));
        const int code = board::board[c][r];
        if (code == board::Rock) {
            ++rocks;
            EXPECT_NE(r, 4);
        } else {
            EXPECT_GE(code, 1);
            EXPECT_LE(code, 7);
        }
        EXPECT_TRUE(testsupport::cellShows(c, r, board::tileSprite(code)));
    }
    EXPECT_EQ(rocks, 1);
    EXPECT_EQ(board::board[5][6], board::Whirlpool);
    // The refill ends double points before the tile scores: 50, not 100.
    EXPECT_EQ(game.bonusPoints, 25 + 50);
    // One 8 is the step's. The other comes with the refill, as do the 25 bonus points: a crossing
    // without one earns a single 8 and only the tile's bonus.
    EXPECT_EQ(game.score, 100 + 8 + 8);
    EXPECT_EQ(state::level.doublePoints, 0);
    EXPECT_EQ(state::level.meterFull, 0);
    EXPECT_EQ(state::level.meterCount, 1);
    EXPECT_EQ(blockShows(board::meterX[1], 285, sprites.meterSegment), "");
    EXPECT_EQ(platform::pagePixels(0)[284 * 640 + 227],
              boardtest::syntheticPixel(sprite(sprites.meterEmptyBar), 0, 0))
        << "the empty bar";
    EXPECT_EQ(state::level.boatMotion, state::BoatMotion::Waiting);
    EXPECT_EQ(state::level.clockSegments, 6);
    EXPECT_EQ(blockShows(143, 24, sprites.clockFace), "");
    EXPECT_EQ(state::level.whirlBlinkCount, -300);

    std::vector<Tone> expected = toneSteps(75, 75, 0, 1, 0.1);
    // Seven cells are filled, but the rock makes no tone: six tones of 75 Hz, one for each fresh
    // tile.
    expected.resize(refilled.size() - 1, expected[0]);
    append(expected, toneSteps(300, 800, 25, 21, 0.1));
    expected.push_back({200, 0.5});
    EXPECT_EQ(tonesPlayed(), plain(expected));
}

TEST_F(Boat, RenewingTilesComeBackOneStepAfterThePassing) {
    fill(board::StraightHorizontal);
    board::board[4][4] = board::RenewingBonus;
    board::board[6][4] = board::RenewingBonus;
    board::board[7][7] = board::Empty;   // passed earlier
    state::level.renewCount = 3;
    // Entry 0 is a filler: renewCount 3 covers the entries 1 to 3. (7, 7) is listed though the
    // boat does not pass it here, so it has to come back with (4, 4).
    state::level.renewCol = {0, 4, 6, 7};
    state::level.renewRow = {0, 4, 4, 7};
    putBoat(3, 4, Heading::Right);

    play::moveBoat();   // onto the first
    EXPECT_EQ(game.bonusPoints, 15);
    EXPECT_EQ(game.renewState, state::RenewState::ComingBack);
    EXPECT_EQ(tonesPlayed(), plain([] {
                  auto t = toneSteps(500, 695, 15, 14, 0.1);
                  t.push_back({200, 0.5});
                  return t;
              }()));
    play::moveBoat();   // off it
    EXPECT_EQ(game.renewState, state::RenewState::None);
    for (auto [c, r] : {std::pair{4, 4}, std::pair{7, 7}}) {
        EXPECT_EQ(board::board[c][r], board::RenewingBonus) << c << "," << r;
        EXPECT_TRUE(testsupport::cellShows(c, r, sprites.tileRenewingBonus)) << c << "," << r;
    }

    // Passing a second one on the next step puts the restore off by a step.
    reset();
    fill(board::StraightHorizontal);
    // Step 1 takes (4, 4), step 2 takes (5, 4) and asks for the coming back afresh, and step 3
    // ends on an ordinary tile, so both return only then.
    board::board[4][4] = board::board[5][4] = board::RenewingBonus;
    state::level.renewCount = 2;
    state::level.renewCol = {0, 4, 5};
    state::level.renewRow = {0, 4, 4};
    putBoat(3, 4, Heading::Right);
    play::moveBoat();
    play::moveBoat();
    EXPECT_EQ(game.renewState, state::RenewState::ComingBack);
    EXPECT_EQ(board::board[4][4], board::Empty) << "put off by the second tile";
    play::moveBoat();
    EXPECT_EQ(game.renewState, state::RenewState::None);
    EXPECT_EQ(board::board[4][4], board::RenewingBonus);
    EXPECT_EQ(board::board[5][4], board::RenewingBonus);
    EXPECT_EQ(game.bonusPoints, 30);
}

TEST_F(Boat, PenaltyTakesTheScoreBelowZeroUntilTheStepLiftsIt) {
    game.score = 50;
    game.penaltyAnimating = 1;
    // Called directly, without a step, to see the score between the tile and the lift: 50 - 100 =
    // -50.
    play::applyTileEffect(board::Penalty, play::StepVariant::Within);
    EXPECT_EQ(game.score, -50);
    EXPECT_EQ(game.penaltyAnimating, 0);

    reset();
    board::board[6][4] = board::Penalty;
    putBoat(5, 4, Heading::Right);
    game.score = 50;
    game.penaltyAnimating = 1;
    play::moveBoat();
    // 50 - 100 + 8 = -42 becomes 0. Lifted before the 8 were added it would end at 8, so the lift
    // has to come last.
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.penaltyAnimating, 0);
    // A falling sweep has a negative step: (700 - 310) / 15 + 1 = 27 tones.
    auto expected = toneSteps(700, 310, -15, 27, 0.1);
    expected.push_back({200, 0.5});
    EXPECT_EQ(tonesPlayed(), plain(expected));

    reset();
    board::board[5][8] = board::Penalty;
    putBoat(5, 1, Heading::Up);
    game.score = 150;
    game.penaltyAnimating = 1;
    play::moveBoat();
    EXPECT_EQ(game.score, 58);
    EXPECT_EQ(game.penaltyAnimating, 0) << "across an edge too";
}

TEST_F(Boat, EndSquareEndsTheLevelAtTheNextPass) {
    board::board[5][3] = board::EndSquare;
    putBoat(5, 4, Heading::Up);
    game.endSquareState = state::EndSquareState::ToReach;
    play::moveBoat();
    EXPECT_EQ(game.endSquareState, state::EndSquareState::Reached);
    EXPECT_EQ(game.bonusPoints, 50);
    // Reaching the square is only noted in endSquareState here, and the step ends like any other,
    // with its 200 Hz tone.
    EXPECT_EQ(game.levelOver, 0) << "the play loop ends the level";
    EXPECT_TRUE(testsupport::cellShows(5, 3, sprites.boatUp));
    auto expected = toneSteps(800, 200, -10, 61, 0.1);
    expected.push_back({200, 0.5});
    EXPECT_EQ(tonesPlayed(), plain(expected));
}

TEST_F(Boat, BonusStraightsScoreFifteenWithinAndAcross) {
    auto expected = toneSteps(300, 500, 20, 11, 0.1);
    expected.push_back({200, 0.5});

    board::board[5][3] = board::BonusVertical;
    putBoat(5, 4, Heading::Up);
    play::moveBoat();
    EXPECT_EQ(game.bonusPoints, 15);
    EXPECT_EQ(board::board[5][3], board::BonusVertical) << "it is not used up";
    EXPECT_EQ(tonesPlayed(), plain(expected));

    reset();
    board::board[1][6] = board::BonusHorizontal;
    putBoat(9, 6, Heading::Right);
    // Big and renewing tiles can pay double across an edge; this one pays its plain 15.
    state::level.doublePoints = 1;
    play::moveBoat();
    EXPECT_EQ(game.bonusPoints, 15);
    EXPECT_EQ(tonesPlayed(), plain(expected));
}

TEST_F(Boat, SoundOffKeepsTheWaitsAndPlaysNothing) {
    struct Case {
        const char* name;
        // A plain function pointer: lambdas without captures convert to it, and they can call fill
        // and putBoat because those are static members and need no this.
        void (*setUp)();
        int64_t ticks;
    } cases[] = {
        {"sinking with the flash",
         [] {
             board::board[5][4] = board::StraightVertical;
             putBoat(5, 4, Heading::Up);
             state::level.movedSinceStart = 1;
         },
         80},
        {"stopped at an edge",
         [] { putBoat(5, 1, Heading::Up); },
         2 + 60},
        {"whirlpool",
         [] {
             fill(board::BendLeftTop);
             board::board[5][3] = board::Whirlpool;
             state::level.whirlCol = 5;
             state::level.whirlRow = 3;
             putBoat(5, 4, Heading::Up);
         },
         46},
        {"refill",
         [] {
             fill(board::BendLeftTop);
             board::board[3][3] = board::Empty;
             board::board[5][8] = board::BonusVertical;
             putBoat(5, 1, Heading::Up);
             state::level.meterFull = 1;
             state::level.meterCount = 19;
         },
         2},
        {"full meter and special tiles",
         [] {
             board::board[5][3] = board::BigBonus;
             putBoat(5, 4, Heading::Up);
             // The 20th step and a big bonus in one. With sound the sweep's 21 tones would hold
             // the caller for about 4 ticks; with sound off nothing waits, so 0.
             state::level.meterCount = 19;
         },
         0},
    };
    for (const Case& c : cases) {
        reset();
        SCOPED_TRACE(c.name);
        state::run.soundOff = 1;
        c.setUp();
        play::moveBoat();
        EXPECT_TRUE(tonesSinceMark().empty());
        EXPECT_EQ(ticksSinceMark(), c.ticks);
    }
}

TEST_F(Boat, HeadingsAndCodesOutsideTheTablesSinkWithoutReadingOutsideTheBoard) {
    struct Case {
        int col, row, heading, under;   // heading: the number the field holds
    } cases[] = {
        {5, 4, 0, 6},   {5, 4, 5, 6},   {1, 1, -1, 6},  {9, 8, 7, 6},
        // Codes without a tile picture under a boat that had moved.
        {5, 4, 1, board::Rock},   {5, 4, 1, board::EndSquare},  {5, 4, 1, board::OtherBoat},
        {5, 4, 1, 11},
        // A boat that is not on the board at all.
        {0, 4, 2, 6},   {10, 4, 4, 6},  {5, 0, 3, 6},  {5, 9, 1, 6},
    };
    for (const Case& c : cases) {
        reset();
        SCOPED_TRACE("cell " + std::to_string(c.col) + "," + std::to_string(c.row) + " heading " +
                     std::to_string(c.heading) + " on " + std::to_string(c.under));
        // Columns 0 and 10 and rows 0 and 9 lie outside the board of 9 by 8 but must exist in the
        // array, as a boat put there has its cell written here.
        board::board[c.col][c.row] = c.under;
        putBoat(c.col, c.row, static_cast<Heading>(c.heading));
        // The flag asks for the flash, which draws the tile under the boat: with a code that has
        // no tile picture that must not look beyond the tables.
        state::level.movedSinceStart = 1;
        play::moveBoat();
        EXPECT_EQ(game.levelOver, 1);
        EXPECT_EQ(game.score, 0);
    }
}

}  // namespace
