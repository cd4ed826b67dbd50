// The end of a level: results, qualification, bonus rounds and completion.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "results_fixture.h"
#include "resources/sprite_sheet.h"

namespace {

using resultstest::BoatCol;
using resultstest::BoatRow;
using resultstest::LevelEnd;
// A level with an ending square the boat did not reach, or reached.
constexpr state::EndSquareState Missed = state::EndSquareState::ToReach;
constexpr state::EndSquareState Reached = state::EndSquareState::Reached;
using resultstest::Outcome;
using resultstest::Page;
using resultstest::Results;
using resultstest::Text;

std::string n(double value) { return board::numberText(value); }

// --- progression ----------------------------------------------------------

TEST_F(Results, ProgressionFollowsTheTargetTheEndSquareAndTheBonusRounds) {
    // The expected score has the bonus points added: 600 with 40 extra gives 640, which just meets
    // the target. A granted bonus round keeps the level number and sets bonusRound to 1. Finishing
    // a bonus round raises bonusThreshold by 2500, and the score is then held against the raised
    // value: 5000 points meet 5000 and earn another round, while 100 points move on to level 6
    // whatever the target.
    struct Case {
        const char* name;
        LevelEnd end;
        bool goesOn;
        int level, bonusRound;
        double score, bonusThreshold;
        std::string message;   // the line at (260, 249) at the end, "" for none
    } const cases[] = {
        {"score exactly the target", {5, 640, 640, 0}, true, 6, 0, 640, 2500,
         "YOU HAVE QUALIFIED FOR LEVEL 6"},
        {"one point short", {5, 639, 640, 0}, false, 5, 0, 639, 2500,
         "YOU DID NOT QUALIFY FOR LEVEL 6"},
        {"bonus points count towards the target", {5, 600, 640, 40}, true, 6, 0, 640, 2500,
         "YOU HAVE QUALIFIED FOR LEVEL 6"},
        {"end square missed with points to spare", {5, 1000, 640, 0, 2500, 0, Missed}, false, 5, 0,
         1000, 2500, "YOU DID NOT QUALIFY FOR LEVEL 6"},
        {"end square reached", {7, 650, 640, 50, 2500, 0, Reached}, true, 8, 0, 700, 2500,
         "YOU HAVE QUALIFIED FOR LEVEL 8"},
        {"end square reached but short", {7, 500, 640, 50, 2500, 0, Reached}, false, 7, 0, 550,
         2500, "YOU DID NOT QUALIFY FOR LEVEL 8"},
        {"score exactly the bonus threshold", {5, 2500, 2400, 0}, true, 5, 1, 2500, 2500, ""},
        {"one point under the bonus threshold", {5, 2499, 2400, 0}, true, 6, 0, 2499, 2500,
         "YOU HAVE QUALIFIED FOR LEVEL 6"},
        {"bonus points reach the threshold", {5, 2450, 2400, 50}, true, 5, 1, 2500, 2500, ""},
        {"bonus round played, far below any target", {5, 100, 9999, 0, 2500, 1}, true, 6, 0, 100,
         5000, "YOU HAVE QUALIFIED FOR LEVEL 6"},
        {"bonus round played, still above the raised threshold", {5, 5000, 9999, 0, 2500, 1},
         true, 5, 1, 5000, 5000, ""},
        {"bonus round granted after level 29", {29, 2600, 2000, 0}, true, 29, 1, 2600, 2500, ""},
        {"bonus round after level 29 leads to level 30", {29, 3000, 9999, 0, 2500, 1}, true, 30,
         0, 3000, 5000, "YOU HAVE QUALIFIED FOR LEVEL 30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page message, panel, meter;
        // The callback builds the expected pixels with the game's own drawing calls. It can draw
        // over page 0 freely, because the page being judged is already held in the outcome's after
        // copy.
        const Outcome o = runResults(c.end, 0, "", [&](const Outcome&) {
            platform::drawBox(235, 246, 603, 272, 1, true);
            if (!c.message.empty())
                drawTexts({{c.message, 260, 249, 14, 0, 1}});
            // With an empty message this is just the cleared box, so the cases that grant a bonus
            // round also prove that neither qualification line was drawn.
            message = region(page(0), 235, 246, 603, 272);
            // The panel as it shows a bonus of 0 and the final score.
            platform::drawBox(558, 315, 608, 326, 9, true);
            state::drawGameText(" 0", 554, 312, state::run.colourPair0);
            platform::drawBox(558, 330, 608, 341, 9, true);
            state::drawGameText(n(c.score), 554, 327, state::run.colourPair0);
            // The copied area begins at 554, where the text starts, four columns left of the
            // cleared boxes, and takes in both the bonus row and the score row.
            panel = region(page(0), 554, 312, 608, 341);
            platform::putBlock(227, 284, state::sprites.meterEmptyBar);
            meter = region(page(0), 227, 284, 509, 294);
        });
        // Shows that the results ended by themselves and were not cut off by the run's limit.
        // Without it, the values below could come from a half-finished screen.
        EXPECT_FALSE(o.run.limitReached);
        EXPECT_EQ(o.goesOn, c.goesOn);
        EXPECT_EQ(o.game.level, c.level);
        EXPECT_EQ(o.game.bonusRound, c.bonusRound);
        EXPECT_EQ(o.game.score, c.score);
        EXPECT_EQ(o.game.bonusThreshold, c.bonusThreshold);
        // The bonus points have moved into the score by now, so they must be zero whether or not
        // the level was passed. Left standing, they could be added again. doublePoints is cleared
        // in both outcomes too.
        EXPECT_EQ(o.game.bonusPoints, 0);
        EXPECT_EQ(o.game.gameCompleted, 0);
        EXPECT_EQ(o.play.doublePoints, 0);
        EXPECT_TRUE(region(o.after, 235, 246, 603, 272) == message);
        EXPECT_TRUE(region(o.after, 554, 312, 608, 341) == panel);
        if (c.goesOn) {
            // The next level starts with an empty meter.
            EXPECT_EQ(o.play.meterCount, 0);
            EXPECT_EQ(o.play.meterFull, 0);
            EXPECT_TRUE(region(o.after, 227, 284, 509, 294) == meter);
        } else {
            // When play does not go on, the meter is not emptied: the count still reads 13 and the
            // full flag 1. Both are nonzero, so a reset on this path would show.
            EXPECT_EQ(o.play.meterCount, 13);
            EXPECT_EQ(o.play.meterFull, 1);
        }
    }
}

// --- what the screen shows ------------------------------------------------

TEST_F(Results, TheBoardAreaShowsTheResultLinesOfEachOutcome) {
    const Text results{"KELPAR RESULTS", 260, 30, 14, 0, 2};
    // The texts are given in full for each outcome. The target line is absent for a bonus round,
    // the "ADDING" line needs bonus points, and the figure at (352, 210) is the sum: 600 and 50
    // give 650.
    struct Case {
        const char* name;
        LevelEnd end;
        std::vector<Text> texts;
    } const cases[] = {
        {"bonus points, qualified",
         {5, 600, 640, 50},
         {results,
          {"POINTS NEEDED TO CONTINUE :  640", 260, 90, 12, 4, 1},
          {"POINTS SCORED :  600", 260, 120, 12, 4, 1},
          {"BONUS POINTS SCORED :  50", 260, 150, 12, 4, 1},
          {"ADDING BONUS POINTS TO SCORE", 260, 190, 15, 0, 1},
          {" 650", 352, 210, 15, 0, 2},
          {"YOU HAVE QUALIFIED FOR LEVEL 6", 260, 249, 14, 0, 1}}},
        {"no bonus points, not qualified",
         {12, 600, 641, 0},
         {results,
          {"POINTS NEEDED TO CONTINUE :  641", 260, 90, 12, 4, 1},
          {"POINTS SCORED :  600", 260, 120, 12, 4, 1},
          {"BONUS POINTS SCORED : NONE", 260, 150, 12, 4, 1},
          {" 600", 352, 210, 15, 0, 2},
          {"YOU DID NOT QUALIFY FOR LEVEL 13", 260, 249, 14, 0, 1}}},
        {"bonus round: no target line",
         {5, 100, 9999, 0, 2500, 1},
         {results,
          {"POINTS SCORED :  100", 260, 120, 12, 4, 1},
          {"BONUS POINTS SCORED : NONE", 260, 150, 12, 4, 1},
          {" 100", 352, 210, 15, 0, 2},
          {"YOU HAVE QUALIFIED FOR LEVEL 6", 260, 249, 14, 0, 1}}},
        {"end square missed: its message wiped",
         {4, 1000, 640, 0, 2500, 0, Missed},
         {results,
          {"POINTS NEEDED TO CONTINUE :  640", 260, 90, 12, 4, 1},
          {"POINTS SCORED :  1000", 260, 120, 12, 4, 1},
          {"BONUS POINTS SCORED : NONE", 260, 150, 12, 4, 1},
          {" 1000", 352, 210, 15, 0, 2},
          {"YOU DID NOT QUALIFY FOR LEVEL 5", 260, 249, 14, 0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page expected, strip;
        const Outcome o = runResults(c.end, 0, "", [&](const Outcome&) {
            // The whole board area is compared, so a line too many fails just as a missing one
            // does. That matters for the missed end square, whose message stood at the same
            // height, y 249, as the qualification line that replaces it.
            expected = drawnOnClearedBoard([&] { drawTexts(c.texts); });
            play::clearMessageStrip();
            strip = region(page(0), 350, 2, 496, 17);
        });
        EXPECT_TRUE(boardArea(o.after) == expected);
        // The message strip is wiped and the pointer stays hidden.
        EXPECT_TRUE(region(o.after, 350, 2, 496, 17) == strip);
        EXPECT_FALSE(o.pointerShownAfter);
    }
}

// The dump at 0.9 virtual seconds falls late in the heading's second, before the result lines
// replace it. A bonus round changes both the wording and the x position, 249 instead of 300.
TEST_F(Results, TheHeadingStandsOverTheBoardForASecond) {
    struct Case {
        LevelEnd end;
        Text heading;
    } const cases[] = {
        {{5, 600, 640}, {"LEVEL 5 OVER", 300, 114, 14, 0, 2}},
        {{12, 600, 640}, {"LEVEL 12 OVER", 300, 114, 14, 0, 2}},
        {{12, 600, 640, 0, 2500, 1}, {"BONUS LEVEL OVER", 249, 114, 14, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading.text);
        Page expected;
        // Restoring the page from before the results puts the finished board back under the
        // heading. The full page can then be compared, which proves that the heading leaves the
        // rest of the board in place and that the message strip is already wiped.
        const Outcome o = runResults(c.end, 0, "at 0.9 dump heading.raw\n", [&](const Outcome& ran) {
            restorePage(ran.before);
            play::clearMessageStrip();
            drawTexts({c.heading});
            expected = page(0);
        });
        EXPECT_TRUE(dumpedPage("heading.raw") == expected);
    }
}

TEST_F(Results, EndSquareMessagesShowForTwoSecondsThenGo) {
    struct Case {
        const char* name;
        LevelEnd end;
        double shownAt;   // virtual seconds, within its two seconds
        Text message;
    } const cases[] = {
        {"missed", {4, 1000, 640, 0, 2500, 0, Missed}, 5.0,
         {"BOAT DID NOT FINISH IN END SQUARE", 250, 249, 14, 0, 1}},
        {"reached", {4, 650, 640, 50, 2500, 0, Reached}, 8.5,
         {"BOAT FINISHED IN END SQUARE !", 270, 249, 14, 0, 1}},
    };
    // The reached case is sampled later because the five flashes and the adding of its 50 bonus
    // points take up time that the missed case does not need. A change to any wait before the
    // message may call for new sample times.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page expected;
        runResults(c.end, 0, "at " + std::to_string(c.shownAt) + " dump shown.raw\n", [&](const Outcome&) {
            platform::drawBox(235, 246, 603, 272, 1, true);
            drawTexts({c.message});
            expected = region(page(0), 235, 246, 603, 272);
        });
        EXPECT_TRUE(region(dumpedPage("shown.raw"), 235, 246, 603, 272) == expected);
    }
}

TEST_F(Results, ReachingTheEndSquareFlashesTheBoatCellFiveTimes) {
    // Cells are 41 pixels apart across and 31 down, counted from (235, 25), with columns and rows
    // numbered from 1. Column 3 therefore starts at 235 + 82 = 317. The far edges are inclusive,
    // hence the additions of 40 and 30.
    const int x1 = 235 + 41 * (BoatCol - 1), y1 = 25 + 31 * (BoatRow - 1);
    const int x2 = x1 + 40, y2 = y1 + 30;
    // Yellow for 2 ticks, the background colour for 2 ticks, from 1 tick.
    std::string script;
    // Each flash takes 4 ticks, and both samples fall in the middle of a 2-tick phase, a full tick
    // from any change. For k = 1 yellow runs from tick 5 to 7 and is sampled at 6, and the
    // background colour runs from 7 to 9 and is sampled at 8.
    for (int k = 0; k < 5; ++k) {
        const double on = (1 + 4 * k + 1) / platform::TicksPerSecond;
        const double off = (1 + 4 * k + 3) / platform::TicksPerSecond;
        script += "at " + std::to_string(on) + " dump on" + std::to_string(k) + ".raw\n";
        script += "at " + std::to_string(off) + " dump off" + std::to_string(k) + ".raw\n";
    }
    const Outcome o = runResults({7, 650, 640, 50, 2500, 0, Reached}, 0, script);
    // The script's times were worked out for a start at tick 1. With any other start the dumps
    // would hit the wrong phase, so the test stops here.
    ASSERT_EQ(o.startTick, 1);
    // Returning an AssertionResult lets a failure name the first wrong pixel. The empty page is
    // turned away first because the loops index the pixels without a bounds check.
    auto outline = [&](const Page& p, int colour) -> testing::AssertionResult {
        if (p.empty()) return testing::AssertionFailure() << "no page";
        for (int x = x1; x <= x2; ++x)
            for (int y = y1; y <= y2; ++y) {
                const bool edge = x == x1 || x == x2 || y == y1 || y == y2;
                // Only the one-pixel edge may take the flash colour. The inside must still match
                // the page from before the results, so a filled box would fail. Pixels are stored
                // row by row, 640 to a row.
                const uint8_t want = edge ? uint8_t(colour) : o.before[size_t(y * 640 + x)];
                if (p[size_t(y * 640 + x)] != want)
                    return testing::AssertionFailure() << "(" << x << ", " << y << ")";
            }
        // Nothing just outside the cell.
        for (int x = x1 - 1; x <= x2 + 1; ++x)
            for (int y : {y1 - 1, y2 + 1})
                if (p[size_t(y * 640 + x)] != o.before[size_t(y * 640 + x)])
                    return testing::AssertionFailure() << "outside (" << x << ", " << y << ")";
        return testing::AssertionSuccess();
    };
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(outline(dumpedPage("on" + std::to_string(k) + ".raw"), 14));
        EXPECT_TRUE(outline(dumpedPage("off" + std::to_string(k) + ".raw"), 1));
    }
}

TEST_F(Results, AGrantedBonusRoundLeavesItsTrailAndThePictureStrips) {
    Page expectedTop, picture, pictureStrip;
    const Outcome o = runResults({5, 2600, 2000}, 0, "", [&](const Outcome&) {
        // The heading is drawn ten times, at y 40, 50 and so on to 130, without clearing in
        // between, and then once more in colour 14 over the last one. The order matters, since
        // later drawings lie over earlier ones.
        drawnOnClearedBoard([&] {
            for (int y = 40; y <= 130; y += 10)
                state::drawGameText("BONUS ROUND", 300, y, state::run.colourPair9, 2);
            drawTexts({{"BONUS ROUND", 300, 130, 14, 0, 2}});
        });
        expectedTop = region(page(0), 235, 25, 603, 199);
        platform::putBlock(0, 0, state::sprites.resultsPicture);
        picture = region(page(0), 0, 0, 55, 27);
        // The picture is 56 columns wide and moves 10 columns a step, so each put covers the last
        // 46 columns of the one before and leaves its first 10. From 260 to 520 that makes 27
        // strips, followed by the whole picture at 530 to 585.
        pictureStrip = region(page(0), 0, 0, 9, 27);
    });
    ASSERT_TRUE(o.goesOn);
    EXPECT_EQ(o.game.bonusRound, 1);
    EXPECT_EQ(o.game.level, 5);
    EXPECT_TRUE(region(o.after, 235, 25, 603, 199) == expectedTop);
    // Every step left the picture's first 10 columns; the last put stays whole.
    for (int x = 260; x < 530; x += 10) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(region(o.after, x, 200, x + 9, 227) == pictureStrip);
    }
    EXPECT_TRUE(region(o.after, 530, 200, 585, 227) == picture);
    // Around the run and below it only the cleared board.
    for (const Page& r : {region(o.after, 235, 200, 259, 227), region(o.after, 586, 200, 603, 227),
                          region(o.after, 235, 228, 603, 272)})
        EXPECT_EQ(std::count(r.begin(), r.end(), 1), long(r.size()));
}

TEST_F(Results, TheLastLevelEndsInTheCompletionScreenWhateverTheScore) {
    // The two key cases differ in the character code: 13 in one, 0 in the other, so a key that
    // yields no character must end the wait as well.
    struct Case {
        const char* name;
        LevelEnd end;
        std::string input;   // what ends the wait, at 8 s
    } const cases[] = {
        {"qualifying score, left button", {30, 9000, 1000, 100}, "at 8 click 300 200\n"},
        {"low score, right button", {30, 10, 1000, 0}, "at 8 click 300 200 right\n"},
        {"character key", {30, 10, 1000, 0}, "at 8 key 13 28\n"},
        {"scan code alone", {30, 10, 1000, 0}, "at 8 key 0 59\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page expected;
        // A key during the results and a click during the fanfare are
        // drained before the wait.
        const Outcome o = runResults(c.end, 0,
                                     "at 1 key 32 57\nat 4 click 300 200\nat 6.5 dump done.raw\n" +
                                         c.input,
                                     [&](const Outcome&) {
                                         expected = drawnOnClearedBoard([&] {
                                             drawTexts({
                                                 {"* CONGRATULATIONS *", 300, 40, 15, 0, 1},
                                                 {"You have completed all thirty levels", 260, 70,
                                                  14, 0, 1},
                                                 {"You may now consider yourself a ", 260, 140, 14,
                                                  0, 1},
                                                 {"Master Skipper at Kelpar !", 260, 160, 14, 0, 1},
                                                 {"< CLICK MOUSE TO CONTINUE >", 278, 250, 9, 0, 1},
                                             });
                                         });
                                     });
        EXPECT_FALSE(o.run.limitReached);
        EXPECT_FALSE(o.goesOn);
        EXPECT_EQ(o.game.level, 30);
        // The first case reaches 9000 + 100 points, far above the threshold of 2500, yet level 30
        // grants no bonus round and leaves the threshold as it was.
        EXPECT_EQ(o.game.bonusRound, 0);
        EXPECT_EQ(o.game.gameCompleted, 0);
        EXPECT_EQ(o.game.bonusThreshold, 2500);
        // The wait ends at the input, then the panel's 2 seconds.
        EXPECT_GE(o.run.endMicros, 9'900'000);
        // Input at 8 s plus the 2 seconds gives 10 s, with 0.1 s allowed on either side. Had the
        // early key or click ended the wait, the run would have finished below the lower bound.
        EXPECT_LT(o.run.endMicros, 10'100'000);
        EXPECT_TRUE(boardArea(dumpedPage("done.raw")) == expected);
        // No not-qualified line under it.
        EXPECT_TRUE(boardArea(o.after) == expected);
        // The three fanfares, without the target's tone or a falling figure.
        std::vector<std::pair<int, double>> tones;
        for (const auto& t : o.run.tones) tones.push_back({t.frequency, t.durationTicks});
        // The tone of 100 for 0.1 ticks opens a fanfare and occurs once in it, so counting it
        // counts the fanfares.
        EXPECT_EQ(std::count(tones.begin(), tones.end(), std::pair<int, double>{100, 0.1}), 3);
        // The duration has to be part of the comparison: the fanfare also passes through 200 and
        // 250, but for 0.1 ticks each.
        for (const auto& t : {std::pair<int, double>{250, 0.2}, {200, 1}, {120, 1}, {75, 3}})
            EXPECT_EQ(std::count(tones.begin(), tones.end(), t), 0) << t.first;
    }
}

// --- sounds and waits -----------------------------------------------------

using Tones = std::vector<std::pair<int, double>>;

// The upper limit is included only when a step lands on it: 450 to 650 by 15 ends at 645, after 14
// tones, while 100 to 900 by 50 reaches 900 with its 17th.
Tones sweep(int from, int to, int step, double ticks) {
    Tones t;
    for (int f = from; f <= to; f += step) t.push_back({f, ticks});
    return t;
}
Tones operator+(Tones a, const Tones& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
const Tones fanfare = sweep(100, 900, 50, 0.1);
const Tones fallingFigure = {{200, 1}, {120, 1}, {75, 3}};
const Tones flash = {{300, 0.3}, {500, 0.2}};

// Keeps the order, frequency and length of the tones and drops their start times. Durations are
// compared exactly, so the expected lists must use the same literal values as the game.
Tones heard(const Outcome& o) {
    Tones t;
    for (const auto& r : o.run.tones) t.push_back({r.frequency, r.durationTicks});
    return t;
}

TEST_F(Results, ATypicalScreenSoundsInStepWithItsLines) {
    const Outcome o = runResults({5, 600, 640, 50});
    ASSERT_TRUE(o.goesOn);
    const Tones adding = sweep(450, 650, 15, 0.2);
    ASSERT_EQ(adding.size(), 14u);
    ASSERT_EQ(adding.back().first, 645);
    const Tones expected = Tones{{150, 0.2}, {250, 0.2}, {350, 0.2}, {450, 0.2}} + adding +
                           Tones{{500, 0.5}} + fanfare;
    EXPECT_EQ(heard(o), expected);
    // The clock tick (from the start of the results) at which each line's
    // sound begins; the sweeps play back to back.
    const std::vector<std::pair<size_t, int64_t>> startTicks = {
        {0, 18}, {1, 24}, {2, 34}, {3, 44}, {4, 54}, {18, 92}, {19, 110}};
    const auto& tones = o.run.tones;
    // Guards the indexing below. Tones 0 to 3 belong to the lines, 4 to 17 to the adding sweep, 18
    // to the new score and 19 to 35 to the fanfare.
    ASSERT_EQ(tones.size(), 36u);
    for (const auto& [index, tick] : startTicks)
        EXPECT_EQ(tones[index].startMicros, platform::tickStartMicros(o.startTick + tick)) << index;
    // Tones 5 and 17 lie inside the adding sweep, 20 and 35 inside the fanfare. Each must start
    // exactly when its predecessor ends, at a fraction of a tick, not on the next clock tick.
    for (size_t i : {5, 17, 20, 35}) {
        const auto& before = tones[i - 1];
        EXPECT_EQ(tones[i].startMicros,
                  before.startMicros + std::llround(before.durationTicks * platform::MicrosPerTick))
            << i;
    }
    EXPECT_EQ(o.ticks, 147);
}

TEST_F(Results, EachBranchPlaysItsSounds) {
    const Tones lines = {{150, 0.2}, {250, 0.2}, {350, 0.2}, {450, 0.2}};
    const Tones newScore = {{500, 0.5}};
    const Tones bonusRound = sweep(300, 700, 30, 0.1);
    // An end square adds its own figure to that of the qualification: a missed one gives two
    // falling figures, a reached one two fanfares. The tone of 250 goes with the target line, yet
    // a bonus round plays it without drawing that line.
    struct Case {
        const char* name;
        LevelEnd end;
        Tones tones;
    } const cases[] = {
        {"not qualified", {5, 600, 641}, lines + newScore + fallingFigure},
        {"end square missed", {4, 1000, 640, 0, 2500, 0, Missed},
         lines + newScore + fallingFigure + fallingFigure},
        {"end square reached", {4, 650, 640, 50, 2500, 0, Reached},
         flash + flash + flash + flash + flash + lines + sweep(450, 650, 15, 0.2) + newScore +
             fanfare + fanfare},
        {"bonus round played: the target's tone stays", {5, 100, 9999, 0, 2500, 1},
         lines + newScore + fanfare},
        {"bonus round granted", {5, 2600, 2000},
         lines + newScore + fanfare + bonusRound + bonusRound + bonusRound},
        {"last level: no target tone", {30, 10, 1000},
         Tones{{150, 0.2}, {350, 0.2}, {450, 0.2}} + newScore + fanfare + fanfare + fanfare},
    };
    ASSERT_EQ(bonusRound.size(), 14u);
    ASSERT_EQ(fanfare.size(), 17u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The click is there for the last level, whose completion screen waits for input. The
        // other endings run to their end without any.
        const Outcome o = runResults(c.end, 0, "at 20 click 300 200\n");
        EXPECT_EQ(heard(o), c.tones);
    }
}

TEST_F(Results, WithTheSoundOffEveryWaitStaysButTheFallingFiguresPauses) {
    // Clock ticks from the start of the results to their end: with the sound
    // off exactly the waits; with it on, the falling figures' two 1-tick
    // pauses and the whole ticks a sweep holds up what follows it.
    struct Case {
        // The differences can be added up from the sounds. A sweep costs its whole ticks: 14 tones
        // of 0.2 make 2.8 and count 2, a fanfare's 1.7 counts 1, and a bonus round sweep's 1.4
        // counts 1. The typical case thus gains 2 + 1 = 3, from 144 to 147, and each falling
        // figure gains 2 through its pauses.
        const char* name;
        LevelEnd end;
        int64_t ticksOff, ticksOn;
    } const cases[] = {
        {"typical, qualified", {5, 600, 640, 50}, 144, 147},
        {"not qualified", {5, 600, 641}, 108, 110},
        {"end square missed", {4, 1000, 640, 0, 2500, 0, Missed}, 162, 166},
        {"end square reached", {4, 650, 640, 50, 2500, 0, Reached}, 223, 227},
        {"bonus round granted", {5, 2600, 2000}, 172, 176},
        {"bonus round played", {5, 100, 9999, 0, 2500, 1}, 102, 103},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second argument is the sound-off setting. Both runs start from the same ending, so
        // any difference between them comes from the sound alone.
        const Outcome quiet = runResults(c.end, 1);
        const Outcome loud = runResults(c.end, 0);
        EXPECT_TRUE(quiet.run.tones.empty());
        EXPECT_EQ(quiet.ticks, c.ticksOff);
        EXPECT_EQ(loud.ticks, c.ticksOn);
        // The sound changes nothing else.
        EXPECT_EQ(quiet.goesOn, loud.goesOn);
        EXPECT_TRUE(quiet.after == loud.after);
    }
}

}  // namespace
