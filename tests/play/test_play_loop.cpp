// The play loop's passes: the countdown, the clicks on the board and on the
// panel, the idle animation, and the clock across midnight.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "play/data_machine.h"
#include "platform/clock.h"
#include "play/level_clock.h"
#include "support/heading_names.h"

namespace {

using playtest::cell;
using testsupport::cellShows;
using playtest::Tones;
using board::Heading;
using state::game;
using state::level;
using state::run;

double now() { return double(platform::backend().nowMicros()) / 1e6; }

// The centre of a cell on the screen.
std::string cellClick(double at, int col, int row, const char* button = "") {
    return "at " + std::to_string(at) + " click " + std::to_string(235 + 41 * (col - 1) + 20) +
           " " + std::to_string(25 + 31 * (row - 1) + 15) + " " + button + "\n";
}

struct Elapsed {
    const char *start, *now, *expected;
};

TEST(TimeDifference, IsTheElapsedTimeModuloOneDay) {
    const Elapsed cases[] = {
        {"10:00:00", "10:00:01", "00:00:01"}, {"10:00:59", "10:01:00", "00:00:01"},
        {"10:59:59", "11:00:00", "00:00:01"}, {"23:59:59", "00:00:00", "00:00:01"},
        {"23:59:59", "24:00:00", "00:00:01"}, {"24:00:00", "00:00:01", "00:00:01"},
        {"10:00:00", "10:00:10", "00:00:10"}, {"12:30:45", "12:30:40", "23:59:55"},
    };
    for (const Elapsed& c : cases) {
        std::string result = "        ";
        play::timeDifference(c.start, c.now, result);
        EXPECT_EQ(result, c.expected) << c.start << " to " << c.now;
    }
    std::string longer = "xxxxxxxxyz";
    play::timeDifference("10:00:00", "10:00:05", longer);
    EXPECT_EQ(longer, "00:00:05yz");   // characters after the eighth stay
    std::string result = "        ";
    play::timeDifference("10:00", "10:00:05", result);
    EXPECT_EQ(result, "ERROR   ");
    std::string tiny = "abc";
    play::timeDifference("10:00:00", "10:00:05", tiny);
    EXPECT_EQ(tiny, "abc");
}

// The tick test reads numbers; its digit must be the one the text rule
// gives: the time of day's text, timeDifference, the last character.
TEST(ElapsedOnesDigit, IsTheDigitOfTheTextRule) {
    auto byText = [](const std::string& tick, int now) {
        std::string elapsed = "        ";
        play::timeDifference(tick, platform::timeOfDayText(now), elapsed);
        return elapsed.back() - '0';
    };
    // Every second of the day as tickTime, 24:00:00 included, against the
    // seconds that matter after it (the next ones, ten on, a minute on),
    // across midnight, and the ends of the day.
    const int steps[] = {0, 1, 2, 9, 10, 11, 59, 60, 61, 3599, 3600, 3601};
    const int ends[] = {0, 1, 9, 10, 59, 60, 86340, 86399, 86400};
    for (int tick = 0; tick <= 86400; ++tick) {
        const std::string tickText = platform::timeOfDayText(tick);
        auto check = [&](int now) {
            ASSERT_EQ(play::elapsedOnesDigit(tickText, now), byText(tickText, now))
                << tickText << " to " << platform::timeOfDayText(now);
        };
        for (int step : steps) check((tick + step) % 86401);
        for (int now : ends) check(now);
    }
    // Texts the clock never gives: the blanks of a fresh level, letters, a
    // longer text, fields past their range.
    for (const char* tick : {"        ", "ab:cd:ef", "10:00:00xyz", "99:99:99", "12:34:5 "})
        for (int now = 0; now <= 86400; now += 97)
            ASSERT_EQ(play::elapsedOnesDigit(tick, now), byText(tick, now)) << tick << " " << now;
}

class PlayLoop : public playtest::DataPlayMachine {};

// The eight segments fill a second apart, each with its tone (75 Hz times
// the segment; after the eighth a rest), then the boat sails.
TEST_F(PlayLoop, CountdownFillsASegmentEachSecondThenTheBoatSails) {
    for (const bool soundOff : {false, true}) {
        SCOPED_TRACE(soundOff ? "sound off" : "sound on");
        std::array<double, 9> segmentAt{};
        std::array<bool, 9> seedFilled{};
        auto result = runPlay(soundOff ? "clock 23:59:56.20\n" : "", [&] {
            run.soundOff = soundOff;
            layBoard(board::Crossing, 5, 4, Heading::Right);
            int seen = 0;
            passUntil([&] {
                if (level.clockSegments > seen && level.boatMotion == state::BoatMotion::Waiting) {
                    seen = level.clockSegments;
                    segmentAt[size_t(seen)] = now();
                    seedFilled[size_t(seen)] = platform::pagePixels(0)[33 * 640 + 181] == 12;
                }
                return level.boatMotion == state::BoatMotion::Sailing;
            });
            segmentAt[8] = now();
        });
        EXPECT_FALSE(result.limitReached);
        for (int s = 2; s <= 8; ++s)
            EXPECT_NEAR(segmentAt[size_t(s)] - segmentAt[size_t(s - 1)], 1.0, 0.06) << s;
        EXPECT_TRUE(seedFilled[1]);
        if (soundOff) {
            EXPECT_TRUE(result.tones.empty());
            continue;
        }
        ASSERT_EQ(result.tones.size(), 8u);
        for (size_t i = 0; i < 8; ++i) {
            EXPECT_EQ(result.tones[i].frequency, i < 7 ? 75 * int(i + 1) : 0);
            EXPECT_DOUBLE_EQ(result.tones[i].durationTicks, 0.2);
        }
    }
}

TEST_F(PlayLoop, ClicksTurnTilesAndBeepOffTheBoard) {
    struct Case {
        const char* name;
        int code;              // laid in cell (3, 3)
        int x, y;              // where the click goes; 0 0 for the cell's centre
        int after;             // the code afterwards
        bool beeps;            // the 200 Hz error beep
    } const cases[] = {
        {"bend left-top", board::BendLeftTop, 0, 0, board::BendTopRight, false},
        {"bend top-right", board::BendTopRight, 0, 0, board::BendBottomRight, false},
        {"bend bottom-right", board::BendBottomRight, 0, 0, board::BendLeftBottom, false},
        {"bend left-bottom", board::BendLeftBottom, 0, 0, board::BendLeftTop, false},
        {"vertical", board::StraightVertical, 0, 0, board::StraightHorizontal, false},
        {"horizontal", board::StraightHorizontal, 0, 0, board::StraightVertical, false},
        {"bonus vertical", board::BonusVertical, 0, 0, board::BonusHorizontal, false},
        {"bonus horizontal", board::BonusHorizontal, 0, 0, board::BonusVertical, false},
        {"crossing", board::Crossing, 0, 0, board::Crossing, false},
        {"rock", board::Rock, 0, 0, board::Rock, false},
        {"big bonus", board::BigBonus, 0, 0, board::BigBonus, false},
        {"open water", board::Empty, 0, 0, board::Empty, true},
        {"grid line", board::BendLeftTop, 317, 100, board::BendLeftTop, true},   // colX(3) = 317
        {"beside the board", board::BendLeftTop, 620, 100, board::BendLeftTop, true},
        {"below the board", board::BendLeftTop, 300, 280, board::BendLeftTop, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string click = c.x ? "at 1 click " + std::to_string(c.x) + " " +
                                            std::to_string(c.y) + "\n"
                                      : cellClick(1, 3, 3);
        int after = -1;
        bool drawn = false;
        auto result = runPlay(click, [&] {
            layBoard(board::Crossing, 6, 5, Heading::Right);
            cell(3, 3) = c.code;
            board::drawCell(3, 3, board::tileSprite(c.code));
            passUntil([] { return now() >= 1.1; });
            after = cell(3, 3);
            drawn = bool(cellShows(3, 3, board::tileSprite(after)));
        });
        EXPECT_EQ(after, c.after);
        EXPECT_TRUE(drawn);
        int beeps = 0;
        for (const auto& t : result.tones) beeps += t.frequency == 200 && t.durationTicks == 0.3;
        EXPECT_EQ(beeps, c.beeps ? 1 : 0);
    }
}

TEST_F(PlayLoop, TheBoatTurnsClockwiseInTheCountdownAndBuzzesWhenSailing) {
    std::string script;
    for (int i = 0; i < 5; ++i) script += cellClick(0.5 + 0.1 * i, 4, 4);
    script += cellClick(2, 4, 4);
    std::vector<Heading> headings;
    Tones buzz;
    auto result = runPlay(script, [&] {
        run.soundOff = 1;   // the buzz sounds all the same
        layBoard(board::Crossing, 4, 4, Heading::Up);
        for (int i = 0; i < 5; ++i) {
            passUntil([&] { return now() >= 0.55 + 0.1 * i; });
            // The countdown keeps the heading's number in the boat's cell.
            const Heading inCell = static_cast<Heading>(cell(4, 4));
            headings.push_back(inCell);
            EXPECT_EQ(level.boatDir, inCell);
            EXPECT_TRUE(cellShows(4, 4, board::boatSprite(inCell)));
        }
        passUntil([] { return now() >= 1.9; });
        // Sailing, with no move tick due before the click.
        level.boatMotion = state::BoatMotion::Sailing;
        level.tickTime = platform::timeOfDay();
        passUntil([] { return now() >= 2.05; });
    });
    EXPECT_EQ(headings, (std::vector<Heading>{Heading::Right, Heading::Down, Heading::Left,
                                              Heading::Up, Heading::Right}));
    ASSERT_EQ(result.tones.size(), 1u);
    EXPECT_EQ(result.tones[0].frequency, 200);
    EXPECT_DOUBLE_EQ(result.tones[0].durationTicks, 0.9);
}

TEST_F(PlayLoop, SailingButtonsAreBoardClicksDuringTheCountdown) {
    // Speed, scores and sound during the countdown: error beeps.
    auto result = runPlay("at 1 click 170 40\nat 1.2 click 360 330\nat 1.4 click 360 310\n", [&] {
        layBoard(board::Crossing, 4, 4, Heading::Up);
        passUntil([] { return now() >= 1.5; });
        EXPECT_EQ(level.doublePoints, 0);
        EXPECT_EQ(run.soundOff, 0);
    });
    int beeps = 0;
    for (const auto& t : result.tones) beeps += t.frequency == 200 && t.durationTicks == 0.3;
    EXPECT_EQ(beeps, 3);
}

// The panel's rectangles are strict: a click on a button's edge is a click
// beside the board (an error beep), one pixel inside it presses the button.
TEST_F(PlayLoop, AClickOnAPanelButtonsEdgeIsNoPress) {
    struct Button {
        const char* name;
        int left, top, right, bottom;
    } const buttons[] = {
        {"speed", 143, 30, 203, 56},      {"scores", 324, 322, 408, 340},
        {"sound", 323, 299, 407, 318},    {"pause", 227, 298, 311, 318},
        {"catalogue", 420, 299, 503, 318}, {"directions", 227, 322, 311, 340},
        {"quit", 420, 322, 502, 340},
    };
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.name);
        const int midX = (b.left + b.right) / 2, midY = (b.top + b.bottom) / 2;
        const std::array<std::pair<int, int>, 4> edges = {
            {{b.left, midY}, {b.right, midY}, {midX, b.top}, {midX, b.bottom}}};
        std::string script;
        for (size_t i = 0; i < edges.size(); ++i)
            script += "at " + std::to_string(2.1 + 0.1 * double(i)) + " click " +
                      std::to_string(edges[i].first) + " " + std::to_string(edges[i].second) +
                      "\n";
        auto result = runPlay(script, [&] {
            layBoard(board::Crossing, 4, 4, Heading::Up);
            passUntil([] { return now() >= 2.0; });
            // Every button is live while the boat sails.
            level.boatMotion = state::BoatMotion::Sailing;
            level.tickTime = platform::timeOfDay();
            passUntil([] { return now() >= 2.55; });
            EXPECT_EQ(level.doublePoints, 0);
            EXPECT_EQ(run.soundOff, 0);
        }, 20);
        int beeps = 0;
        for (const auto& t : result.tones) beeps += t.frequency == 200 && t.durationTicks == 0.3;
        EXPECT_EQ(beeps, 4);
    }

    // Just inside the corners: the speed and sound buttons act.
    for (const auto& [x, y] : {std::pair{144, 31}, std::pair{202, 55}}) {
        runPlay("at 2.1 click " + std::to_string(x) + " " + std::to_string(y) + "\n", [&] {
            layBoard(board::Crossing, 4, 4, Heading::Up);
            passUntil([] { return now() >= 2.0; });
            level.boatMotion = state::BoatMotion::Sailing;
            level.tickTime = platform::timeOfDay();
            passUntil([] { return now() >= 2.15; });
            EXPECT_EQ(level.doublePoints, 1) << x << " " << y;
        }, 20);
    }
    for (const auto& [x, y] : {std::pair{324, 300}, std::pair{406, 317}}) {
        runPlay("at 2.1 click " + std::to_string(x) + " " + std::to_string(y) + "\n", [&] {
            layBoard(board::Crossing, 4, 4, Heading::Up);
            passUntil([] { return now() >= 2.0; });
            level.boatMotion = state::BoatMotion::Sailing;
            level.tickTime = platform::timeOfDay();
            passUntil([] { return now() >= 2.15 && run.soundOff == 1; });
            EXPECT_EQ(run.soundOff, 1) << x << " " << y;
        }, 20);
    }
}

// Every 200 passes the whirlpool changes frame and colour, and the
// penalty tile turns with it: frames A, B, A, C.
TEST_F(PlayLoop, WhirlpoolBlinksEvery200PassesAndThePenaltyTurnsWithIt) {
    runPlay("", [&] {
        layBoard(board::Crossing, 4, 4, Heading::Up, 7, 6);
        game.penaltyAnimating = 1;
        level.penaltyCol = 2;
        level.penaltyRow = 7;
        const resources::SpriteSheet& s = state::sprites;
        const platform::SpriteBlock* penalty[] = {&s.tilePenaltyA, &s.tilePenaltyB,
                                                  &s.tilePenaltyA, &s.tilePenaltyC};
        for (int blink = 1; blink <= 4; ++blink) {
            for (int pass = 0; pass < 199; ++pass) play::playPass();
            EXPECT_EQ(level.whirlBlinkCount, 199);
            play::playPass();
            SCOPED_TRACE("blink " + std::to_string(blink));
            EXPECT_EQ(level.whirlBlinkCount, 0);
            const bool frameA = blink % 2 == 1;
            EXPECT_EQ(platform::screen().palette[13], frameA ? 1 : 9);
            EXPECT_TRUE(cellShows(7, 6, frameA ? s.tileWhirlpoolA : s.tileWhirlpoolB));
            EXPECT_TRUE(cellShows(2, 7, *penalty[blink - 1]));
        }
        EXPECT_EQ(game.penaltyFrame, 0);
    });
}
// Other boats can be turned in the level's first countdown; when it
// completes they become plain tiles, which later turn like any other.
TEST_F(PlayLoop, OtherBoatsTurnInTheFirstCountdownThenBecomeTiles) {
    std::vector<Heading> headings;
    int codeAfter = 0;
    auto result = runPlay(cellClick(1, 2, 6) + cellClick(1.2, 2, 6) + cellClick(1.4, 7, 2), [&] {
        layBoard(board::Crossing, 4, 4, Heading::Up);
        game.otherBoats = 2;
        const struct {
            int col, row;
            Heading heading;
        } boats[3] = {{0, 0, Heading{}}, {2, 6, Heading::Down}, {7, 2, Heading::Left}};
        for (int k = 1; k <= 2; ++k) {
            level.otherBoatCol[size_t(k)] = boats[k].col;
            level.otherBoatRow[size_t(k)] = boats[k].row;
            level.otherBoatDir[size_t(k)] = boats[k].heading;
            cell(boats[k].col, boats[k].row) = board::OtherBoat;
            board::drawCell(boats[k].col, boats[k].row, board::boatSprite(boats[k].heading));
        }
        passUntil([] { return now() >= 1.5; });
        headings = {level.otherBoatDir[1], level.otherBoatDir[2]};
        EXPECT_TRUE(cellShows(2, 6, board::boatSprite(Heading::Up)));
        EXPECT_TRUE(cellShows(7, 2, board::boatSprite(Heading::Up)));
        EXPECT_EQ(cell(2, 6), board::OtherBoat);
        passUntil([] { return level.boatMotion == state::BoatMotion::Sailing; });
        EXPECT_EQ(game.otherBoats, 0);
        for (const auto& [c, r] : {std::pair{2, 6}, std::pair{7, 2}}) {
            EXPECT_GE(cell(c, r), 1);
            EXPECT_LE(cell(c, r), 6);
            EXPECT_TRUE(cellShows(c, r, board::tileSprite(cell(c, r))));
        }
        codeAfter = cell(2, 6);
    });
    EXPECT_FALSE(result.limitReached);
    // Down -> left -> up and left -> up.
    EXPECT_EQ(headings, (std::vector<Heading>{Heading::Up, Heading::Up}));
    EXPECT_NE(codeAfter, 0);
}

}  // namespace
