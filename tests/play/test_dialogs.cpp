// Pause, the sound switch, the quit dialog and the two document viewers:
// each gives the playing screen and the level clock back as they were.
#include <gtest/gtest.h>

#include "play/data_machine.h"
#include "play/dialogs.h"

namespace {

using playtest::Page;
using playtest::page;
using board::Heading;
using state::game;
using state::level;
using state::run;

double now() { return double(platform::backend().nowMicros()) / 1e6; }

// Page 0 of a dump the script wrote.
Page dumpedPage(const std::string& file) {
    const std::string raw = testsupport::readFile(file);
    const size_t size = size_t(platform::ScreenWidth) * platform::ScreenHeight;
    if (raw.size() < size) return {};
    return Page(raw.begin(), raw.begin() + long(size));
}

// How many board-area pixels are not the background colour 1.
int inkInBoardArea(const Page& p) {
    int ink = 0;
    for (int y = 25; y <= 272; ++y)
        for (int x = 235; x <= 603; ++x) ink += p[size_t(y * 640 + x)] != 1;
    return ink;
}

class Dialogs : public playtest::DataPlayMachine {
protected:
    // Runs the level to `openAt` - 0.05 s, keeps the screen and the clock,
    // then runs the pass that opens the interruption and what follows
    // until `until`.
    struct Seen {
        Page before, after;
        std::string tickBefore, tickAfter;
        double closedAt = 0;
        play::PassResult result = play::PassResult::Continue;
        platform::headless::RunResult run;
    };
    Seen interrupt(const std::string& script, double openAt, double until = 0) {
        Seen seen;
        seen.run = runPlay(script, [&] {
            layBoard(board::Crossing, 4, 4, Heading::Up);
            passUntil([&] { return now() >= openAt - 0.05; });
            seen.before = page();
            seen.tickBefore = level.tickTime;
            while (now() < openAt + 0.02 && seen.result == play::PassResult::Continue)
                seen.result = play::playPass();
            seen.closedAt = now();
            seen.after = page();
            seen.tickAfter = level.tickTime;
            if (until > 0 && seen.result == play::PassResult::Continue) passUntil([&] { return now() >= until; });
        });
        return seen;
    }
};

TEST_F(Dialogs, PauseHidesTheBoardUntilAKeyAndGivesTheScreenAndClockBack) {
    // Two clicks open it: the second is drained, so only the key closes it.
    const Seen seen = interrupt("at 1 click 250 305\nat 1.01 click 250 305\nat 3 dump during.raw\n"
                                "at 4 key 32 57\n", 1.0);
    EXPECT_GE(seen.closedAt, 4.0);
    EXPECT_EQ(seen.after, seen.before);
    EXPECT_EQ(seen.tickAfter, seen.tickBefore);
    const Page during = dumpedPage("during.raw");
    ASSERT_FALSE(during.empty());
    EXPECT_GT(inkInBoardArea(during), 200);    // "GAME PAUSED"
    EXPECT_LT(inkInBoardArea(during), 6000);   // and nothing of the board
    const auto tones = playtest::tonesFrom(seen.run.tones, 1.0);
    ASSERT_FALSE(tones.empty());
    EXPECT_EQ(tones[0].frequency, 300);
}

// A pause of exactly ten seconds: the ones digit of the elapsed time is 0,
// so the countdown's next segment comes one second later.
TEST_F(Dialogs, AfterATenSecondPauseTheNextTickComesOneSecondLater) {
    double segmentAt = 0;
    runPlay("at 1.7 click 250 305\nat 11.7 key 32 57\n", [&] {
        layBoard(board::Crossing, 4, 4, Heading::Up);
        passUntil([] { return now() >= 1.6; });
        const int segments = level.clockSegments;
        passUntil([&] { return level.clockSegments > segments; });
        segmentAt = now();
    });
    EXPECT_NEAR(segmentAt, 12.5, 0.05);
}

TEST_F(Dialogs, SoundSwitchFlipsTheToneAndTakesItsSecondBackFromTheClock) {
    runPlay("", [&] {
        layBoard(board::Crossing, 4, 4, Heading::Up);
        const Page before = page();
        for (const int expected : {1, 0}) {
            const std::string time = platform::timeOfDay();
            const int64_t ticks = platform::tickCount();
            play::toggleSound();
            EXPECT_EQ(run.soundOff, expected);
            EXPECT_GE(platform::tickCount() - ticks, 17);
            EXPECT_EQ(platform::timeOfDay(), time);
            EXPECT_EQ(page(), before);
        }
    });
}

TEST_F(Dialogs, SoundSwitchTonesOnlyWhenTurnedOn) {
    auto result = runPlay("", [&] {
        play::toggleSound();
        play::toggleSound();
    });
    ASSERT_EQ(result.tones.size(), 1u);
    EXPECT_EQ(result.tones[0].frequency, 300);
    EXPECT_DOUBLE_EQ(result.tones[0].durationTicks, 0.5);
}

TEST_F(Dialogs, QuitAnswers) {
    struct Case {
        const char* answer;
        bool quits;
    } const cases[] = {
        {"key 121 21", true},  {"key 89 21", true},   {"click 300 200", true},
        {"key 110 49", false}, {"key 78 49", false},  {"click 300 200 right", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Esc opens it; inside, Esc and other keys are ignored.
        const Seen seen = interrupt(std::string("at 1 key 27 1\nat 2 key 27 1\nat 2.5 key 32 57\n"
                                                "at 3 dump during.raw\nat 4 ") +
                                        c.answer + "\n",
                                    1.0);
        EXPECT_GE(seen.closedAt, 4.0);
        EXPECT_EQ(seen.result, c.quits ? play::PassResult::Quit : play::PassResult::Continue);
        EXPECT_GT(inkInBoardArea(dumpedPage("during.raw")), 3000);   // the inner panel
        if (!c.quits) {
            EXPECT_EQ(seen.after, seen.before);
            EXPECT_EQ(seen.tickAfter, seen.tickBefore);
            EXPECT_EQ(level.whirlBlinkCount, 0);
        }
    }
}

TEST_F(Dialogs, EscDoesNothingInDoublePoints) {
    Page before, after;
    auto result = runPlay("at 1 key 27 1\n", [&] {
        layBoard(board::Crossing, 4, 4, Heading::Up);
        level.doublePoints = 1;
        passUntil([] { return now() >= 0.95; });
        before = page();
        passUntil([] { return now() >= 1.2; });
        after = page();
    });
    EXPECT_FALSE(result.limitReached);
    EXPECT_EQ(after, before);   // no dialog was drawn, and no dialog tone sounded
    for (const auto& t : result.tones) EXPECT_NE(t.frequency, 500);
}

TEST_F(Dialogs, ViewersGiveTheScreenAndTheClockBack) {
    for (const char* button : {"250 330", "460 310"}) {   // directions, catalogue
        SCOPED_TRACE(button);
        const Seen seen = interrupt(std::string("at 1 click ") + button +
                                        "\nat 3 dump during.raw\nat 5 key 27 1\n",
                                    1.0);
        EXPECT_GE(seen.closedAt, 5.0);
        EXPECT_EQ(seen.after, seen.before);
        EXPECT_EQ(seen.tickAfter, seen.tickBefore);
        EXPECT_NE(dumpedPage("during.raw"), seen.before);
    }
}

}  // namespace
