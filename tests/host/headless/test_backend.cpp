// The headless machine: virtual time, script events that land inside polls
// and waits, the close event, the time limit, the tone log and the screen
// files.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>

#include "platform/clock.h"
#include "host/headless/headless_backend.h"
#include "host/script.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/speaker.h"
#include "support/run_headless.h"

using namespace platform;
using namespace platform::headless;

namespace {

// Runs small programs on the headless machine and checks how scripted events, the close, the time
// limit and quits meet them. A script text is parsed here, run passes it on with a time limit and
// a lambda as the program, and the result carries the status, the end time, the tones and the
// files that could not be written. Time is virtual and moves when the program polls, waits or
// plays a tone, so events fall due inside those calls and end times can be compared exactly.
Script parsed(const std::string& text) {
    Script s;
    std::string error;
    EXPECT_TRUE(parseScript(text, s, error)) << error;
    return s;
}

// The limit is in virtual seconds and ends even a program that would poll for ever.
RunResult run(const std::string& text, const std::function<int()>& program,
              double limitSeconds = 60) {
    RunOptions options;
    options.limitSeconds = limitSeconds;
    return runHeadless(parsed(text), options, program);
}

// A scan code of 0 means that no key was waiting. Each poll takes 4 ms of virtual time, so the
// loop itself brings a scripted key nearer; without one, only a close or the limit gets out of it.
int pollForKey() {
    int ascii = 0, scan = 0, left = 0, right = 0;
    do pollInput(ascii, scan, left, right);
    while (scan == 0);
    return scan;
}

TEST(Headless, EventsInsideAWaitTakeEffectAtTheirTime) {
    int64_t keySeenAt = -1;
    std::string mouseAt;
    const RunResult r = run("at 0.5 key 13 28\nat 0.7 click 100 50\nat 1.0 click 0 0\n", [&] {
        int buttons = 0;
        resetMouse(buttons);
        waitTicks(12);   // ends at 0.659 s: the key is in, the clicks are not
        int x = 0, y = 0;
        getMousePosition(x, y);
        mouseAt = std::to_string(x) + "," + std::to_string(y);
        pollForKey();
        keySeenAt = backend().nowMicros();
        // Carries the program past both clicks, so the rest of the script also lands inside a
        // wait.
        waitSeconds(1);
        return 5;
    });
    EXPECT_FALSE(r.limitReached);
    EXPECT_EQ(r.status, 5);
    // Still the middle of the 640 by 350 screen, where the reset put the pointer: the click at 0.7
    // s has not moved it yet.
    EXPECT_EQ(mouseAt, "320,175");
    // The key came during the wait and was kept, so the poll finds it right after 0.659 s.
    EXPECT_LT(keySeenAt, 700000);
    EXPECT_GT(keySeenAt, 500000);
}

TEST(Headless, CloseEndsTheWaitItFallsInAtItsTime) {
    bool afterWait = false;
    const RunResult r = run("at 1.25 close\n", [&] {
        waitSeconds(100);
        afterWait = true;
        return 7;
    });
    EXPECT_FALSE(afterWait);
    EXPECT_FALSE(r.limitReached);
    // The close gives status 0; the program never gets to return its 7.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.endMicros, 1250000);
}

TEST(Headless, CloseIsRaisedFromThePoll) {
    int polls = 0;
    const RunResult r = run("at 0.01 close\n", [&] {
        for (;;) {
            int a, s, l, rt;
            pollInput(a, s, l, rt);
            // Counted after the call, so the poll that the close interrupts does not count.
            ++polls;
        }
        return 1;
    });
    // The third pass would run to 12 ms; the close at 10 ms ends it there.
    EXPECT_EQ(polls, 2);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.endMicros, 10000);
}

TEST(Headless, RunStopsWhenTimePassesTheLimit) {
    const RunResult polling = run("", [] { return pollForKey(); }, 2);
    EXPECT_TRUE(polling.limitReached);
    // The end time is the limit itself, not the end of the poll or wait that ran into it.
    EXPECT_EQ(polling.endMicros, 2000000);

    // The wait would reach the close at 5 s, but the limit of 2.5 s comes first and decides how
    // the run ends.
    const RunResult waiting = run("at 5 close\n", [] {
        waitSeconds(10);
        return 0;
    }, 2.5);
    EXPECT_TRUE(waiting.limitReached);
    EXPECT_EQ(waiting.endMicros, 2500000);

    // A wait that ends exactly at the limit is still inside it.
    const RunResult exact = run("", [] {
        backend().waitUntil(2000000);
        return 4;
    }, 2);
    EXPECT_FALSE(exact.limitReached);
    EXPECT_EQ(exact.status, 4);
}

TEST(Headless, AQuitGivesItsStatusAndTheMachineStartsFresh) {
    const RunResult first = run("at 0 key 65 30\nnomouse\n", [] {
        throw QuitRequested{9};
        // Never reached; it gives the lambda the int result that the program type needs.
        return 0;
    });
    EXPECT_EQ(first.status, 9);
    // Nothing of a run survives into the next: the buffer is empty and the
    // clock starts at 0 again.
    const RunResult second = run("", [] {
        int a = -1, s = -1, l, r;
        pollInput(a, s, l, r);
        // A key left over from the first run would show as scan code 30, and a clock that ran on
        // would be past the 4000 microseconds of this single poll.
        return s == 0 && backend().nowMicros() == 4000 ? 0 : 1;
    });
    EXPECT_EQ(second.status, 0);
}

TEST(Headless, ToneLogHasOneLinePerToneOrRest) {
    const RunResult r = run("", [] {
        int a, s, l, rt;
        // One poll moves the clock to 4 ms, so the first tone does not start at 0.
        pollInput(a, s, l, rt);
        playTone(300, 0.1);
        playTone(0, 0.2);
        playTone(900, 3);
        return 0;
    });
    std::ostringstream out;
    writeToneLog(r.tones, out);
    // Lengths are in clock ticks of about 55 ms, and a rest takes time like a tone: 0.0040 plus
    // 0.1 tick gives 0.0095, and 0.2 tick more gives 0.0205.
    EXPECT_EQ(out.str(),
              "0.0040 300 0.1\n"
              "0.0095 0 0.2\n"
              "0.0205 900 3\n");
}

TEST(Headless, ShotAndDumpWriteTheScreenAsItIsAtTheirTime) {
    const std::string dir = testsupport::makeTempDir("headless");
    const std::string png = dir + "/s.png", raw = dir + "/d.raw";
    run("at 0.2 move 10 10\nat 0.5 shot " + png + "\nat 0.5 dump " + raw + "\n", [] {
        setGraphicsMode();
        int buttons = 0;
        resetMouse(buttons);
        showMouse();   // the pointer over the box is not in the shot
        // Colour 3 now shows as 36, which tells the two files apart: the shot must hold the
        // resulting RGB colour, the dump the plain number 3 and the palette beside it.
        setPaletteEntry(3, 36);
        drawBox(10, 10, 19, 19, 3, true);
        waitSeconds(1);
        drawBox(10, 10, 19, 19, 4, true);   // after the shot: not in it
        return 0;
    });
    testsupport::Image shot;
    ASSERT_TRUE(testsupport::readPng(png, shot));
    EXPECT_EQ(shot.width, 640);
    EXPECT_EQ(shot.height, 350);
    const auto colour = egaColourRgb(36);
    // (10, 10) is where the script moved the pointer, so a pointer drawn into the shot would show
    // at these points.
    for (const auto& [x, y] : {std::pair{15, 15}, std::pair{10, 10}, std::pair{11, 12}}) {
        EXPECT_EQ(shot.at(x, y)[0], colour[0]) << x << "," << y;
        EXPECT_EQ(shot.at(x, y)[1], colour[1]) << x << "," << y;
        EXPECT_EQ(shot.at(x, y)[2], colour[2]) << x << "," << y;
    }
    EXPECT_EQ(shot.at(25, 25)[0], 0);

    const std::string bytes = testsupport::readFile(raw);
    // Two pages of 640 * 350 = 224000 bytes, one byte per pixel, and then 16 palette entries.
    ASSERT_EQ(bytes.size(), 448016u);
    EXPECT_EQ(bytes[15 * 640 + 15], 3);            // page 0
    EXPECT_EQ(bytes[224000 + 15 * 640 + 15], 0);   // page 1
    EXPECT_EQ(bytes[448000 + 3], 36);              // palette
    std::filesystem::remove_all(dir);
}

TEST(Headless, AShotThatCannotBeWrittenDoesNotStopTheRun) {
    const RunResult r = run("at 0.1 shot /nonexistent-folder/x.png\nat 0.1 dump /nonexistent-folder/x.raw\n"
                            "at 0.2 close\n",
                            [] {
                                waitSeconds(5);
                                return 1;
                            });
    // Both failed writes at 0.1 s are passed over, and the run goes on to the close at 0.2 s.
    EXPECT_FALSE(r.limitReached);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.endMicros, 200000);
    EXPECT_EQ(r.unwritten, 2);   // and the runner says so in its status
}

}  // namespace
