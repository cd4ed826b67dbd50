// The host's shared duties: the shown copy of the screen with the pointer on
// it, the paced step loop that presents it at most once a frame, and the
// door every key, move and click of a host goes in at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/machine.h"
#include "host/paced_host.h"
#include "platform/screen.h"
#include "host/shown_screen.h"
#include "support/run_headless.h"

namespace {

using platform::ShownScreen;

constexpr int64_t Frame = 16667;

// A host whose clock moves only when the loop rests or waits for a frame,
// with keys that come at host times of their own (a rest ends at one).
class FakeHost : public platform::PacedHost {
public:
    FakeHost() : PacedHost(ShownScreen::Format::Xrgb) { restartHost(); }
    int64_t host = 0;
    int64_t letOffMicros = 0;
    int64_t stalls = 0;   // host time a rest takes beyond what it was asked
    std::vector<bool> presented;   // whether each present brought a new picture
    std::vector<int64_t> presentedAt;   // the host's time of each present
    struct Key {
        int64_t atHost;
        int ascii;
    };
    std::vector<Key> coming;          // in the order of their times
    std::vector<int64_t> enteredAt;   // the machine's time each key or click entered
    std::vector<int64_t> enteredOnHost;   // and the host's time then
    int64_t eventsTake = 0;   // host time a look at the host's events takes
    std::vector<bool> switched;       // the keyboard pointer on or off
    using PacedHost::enterClickHere;
    using PacedHost::enterKey;
    using PacedHost::enterMove;

    void queueTone(int, int64_t, int64_t, double) override {}
    platform::WallClock wallClockAtStart() override { return {}; }
    bool mouseInstalled() override { return true; }

private:
    int64_t hostMicros() const override { return host; }
    void rest(int64_t micros) override {
        const int64_t end = host + micros + stalls;
        if (!coming.empty() && coming.front().atHost < end) {
            host = std::max(host, coming.front().atHost);
            takeEvents();
            return;
        }
        host = end;
    }
    void takeEvents() override {
        host += eventsTake;
        while (!coming.empty() && coming.front().atHost <= host) {
            enterKey({static_cast<uint8_t>(coming.front().ascii), 0});
            coming.erase(coming.begin());
        }
    }
    void inputEntered() override {
        enteredAt.push_back(clock.now());
        enteredOnHost.push_back(host);
    }
    void keyPointerSwitched(bool on) override { switched.push_back(on); }
    void letOff(int64_t lag) override {
        host -= lag;
        letOffMicros += lag;
    }
    bool canShow() const override { return true; }
    void show(bool content) override {
        presented.push_back(content);
        presentedAt.push_back(host);
    }
    int64_t nextFrameAfter(int64_t start) override { return start + Frame; }
    void awaitFrame(int64_t micros) override { host += micros; }
    int64_t framePeriod() const override { return Frame; }
};

class HostDuties : public testing::Test {
protected:
    void SetUp() override {
        platform::setBackend(&host);
        platform::resetMachine();
        platform::setGraphicsMode();
        int buttons = 0;
        platform::resetMouse(buttons);
    }
    void TearDown() override { platform::setBackend(nullptr); }
    void pass() {
        int a, s, l, r;
        platform::pollInput(a, s, l, r);
    }
    FakeHost host;
};

TEST_F(HostDuties, APageDrawnEveryPassIsPresentedOnceAFrameAndAStillOneNotAgain) {
    for (int i = 0; i < 250; ++i) {   // a second of passes
        platform::drawBox(i, 10, i, 10, 14, true);
        pass();
    }
    EXPECT_EQ(host.nowMicros(), 1'000'000);
    EXPECT_GE(host.presentCount(), 55u);
    EXPECT_LE(host.presentCount(), 61u);
    // The host woke once a frame for the passes, not once a pass.
    EXPECT_LE(host.restCount(), 61u);

    // The last change is shown at the next frame; then nothing changes and
    // nothing is presented.
    for (int i = 0; i < 5; ++i) pass();
    const uint64_t before = host.presentCount();
    for (int i = 0; i < 250; ++i) pass();
    EXPECT_EQ(host.presentCount(), before);

    // showPage's frame sync shows a change at the next frame, at once.
    platform::drawBox(5, 5, 5, 5, 3, true);
    platform::showPage(platform::screen().visibleOffset);
    EXPECT_EQ(host.presentCount(), before + 1);
    EXPECT_TRUE(host.presented.back());
}

TEST_F(HostDuties, AMachineFarBehindItsHostIsLetOffTheLostTime) {
    host.stalls = 300'000;   // the host was away a long moment
    pass();
    host.stalls = 0;
    EXPECT_EQ(host.nowMicros(), platform::PassMicros);
    EXPECT_GT(host.letOffMicros, 0);
    EXPECT_LE(host.host - host.nowMicros(), platform::PacedClock::LongestLagMicros);
    // Let off, not put ahead: the passes after it take the host no longer
    // than their own time (a frame at most besides), rather than the stall
    // again.
    const int64_t hostBefore = host.host, machineBefore = host.nowMicros();
    for (int i = 0; i < 10; ++i) pass();
    EXPECT_LE(host.host - hostBefore, host.nowMicros() - machineBefore + Frame);
    // A lag of a moment is not let off.
    const int64_t letOff = host.letOffMicros;
    for (int i = 0; i < 10; ++i) pass();
    EXPECT_EQ(host.letOffMicros, letOff);
}

// A still picture lets the host sleep from one second of the time of day to
// the next; a picture that changes every 200 passes (the whirlpool's blink)
// keeps it at the frame pace, and each change is shown within a frame; a
// wait ends on time.
TEST_F(HostDuties, AStillPictureSleepsToTheNextSecondAndAChangingOneIsShownOnTime) {
    for (int i = 0; i < 500; ++i) pass();   // two seconds: it stands still
    uint64_t rests = host.restCount();
    for (int i = 0; i < 2500; ++i) pass();  // ten seconds more
    EXPECT_EQ(host.nowMicros(), 12'000'000);
    EXPECT_LE(host.restCount() - rests, 12u);
    EXPECT_EQ(host.letOffMicros, 0);   // a sleep past the passes is no lag

    // The first change after the stillness comes in the burst after a long
    // sleep; from the next one on the host is at the frame pace.

    rests = host.restCount();
    for (int blink = 0; blink < 10; ++blink) {
        for (int i = 0; i < 199; ++i) pass();
        platform::drawBox(blink, 20, blink, 20, blink + 1, true);
        const int64_t changed = host.nowMicros();
        const size_t before = host.presentedAt.size();
        pass();
        while (host.presentedAt.size() == before) pass();
        if (blink > 0) {
            EXPECT_LE(host.presentedAt.back() - changed, Frame + platform::PassMicros) << blink;
        }
    }
    EXPECT_GE(host.restCount() - rests, 100u);   // the frame pace: about 60 a second

    const int64_t waitFrom = host.nowMicros();
    host.waitUntil(waitFrom + 30'000);
    EXPECT_EQ(host.host, waitFrom + 30'000);
}

// A key that comes while the host sleeps wakes it and enters the machine at
// the end of the step the host's clock was in when it came.
TEST_F(HostDuties, InputEntersAtTheStepTheHostClockHadReached) {
    for (int i = 0; i < 500; ++i) pass();   // still: the host sleeps long
    const int64_t start = host.nowMicros();   // a pass's end; the host may be past it
    const int64_t at = host.host;
    host.coming = {{at + 123'456, 'a'}, {at + 123'457, 'b'}, {at + 700'001, 'c'}};
    std::string keys;
    while (keys.size() < 3) {
        int ascii = 0, scan = 0, left = 0, right = 0;
        platform::pollInput(ascii, scan, left, right);
        if (ascii != 0) keys += static_cast<char>(ascii);
        ASSERT_LT(host.nowMicros(), start + 2'000'000);
    }
    EXPECT_EQ(keys, "abc");
    ASSERT_EQ(host.enteredAt.size(), 3u);
    // Passes end every 4 ms from `start`: the first end at or after each key.
    auto passEnd = [&](int64_t at) {
        return start + (at - start + platform::PassMicros - 1) / platform::PassMicros *
                           platform::PassMicros;
    };
    EXPECT_EQ(host.enteredAt[0], passEnd(at + 123'456));
    EXPECT_EQ(host.enteredAt[1], passEnd(at + 123'457));
    EXPECT_EQ(host.enteredAt[2], passEnd(at + 700'001));
}

// A key that comes as a pass on a still screen ends (while the host looks
// at its events, just before it would sleep to the next second) enters at
// the next pass, and the host does not sleep before it.
TEST_F(HostDuties, AKeyJustBeforeASleepOnAStillScreenIsTakenAtOnce) {
    for (int i = 0; i < 500; ++i) pass();   // still: the host sleeps long
    // The burst after a sleep, until the next pass is one the host waits for.
    for (int i = 0; i < 1000 && host.host >= host.nowMicros() + platform::PassMicros; ++i) pass();
    host.eventsTake = platform::PassMicros + 1000;   // a look takes past the pass's end
    host.coming = {{host.host + platform::PassMicros, 'k'}};
    const int64_t cameAt = host.coming[0].atHost;
    for (int i = 0; i < 10 && host.enteredAt.empty(); ++i) pass();
    host.eventsTake = 0;
    ASSERT_EQ(host.enteredOnHost.size(), 1u);
    EXPECT_LE(host.enteredOnHost[0] - cameAt, 2 * Frame);
}

// Every key, move and click goes in at one door and enters at its step: the
// keyboard pointer takes its keys from where the pointer stands then (after
// the move entered before them), a press where the pointer stands takes
// that place, and the recording holds what the machine took.
TEST_F(HostDuties, TheDoorTurnsPointerKeysIntoMovesAndClicksAtTheStepAndRecordsThem) {
    platform::setPointerStops({{100, 100}, {140, 100}});
    const std::string dir = testsupport::makeTempDir("door");
    std::string error;
    ASSERT_TRUE(host.recordTo(dir + "/game.txt", error)) << error;
    host.enterMove(95, 98);
    host.enterKey({0, 60});    // F2: on, and to the stop nearest the pointer
    host.enterKey({0, 77});    // Right: the next stop
    host.enterKey({13, 28});   // Enter: a left click there
    host.enterClickHere(platform::MouseButton::Right);
    host.enterKey({'a', 30});
    host.enterKey({0, 60});    // F2: off
    host.enterKey({0, 77});    // Right: the game's now
    EXPECT_EQ(platform::mouseState().x, 320);   // nothing entered before the step
    int ascii = 0, scan = 0, left = 0, right = 0;
    platform::pollInput(ascii, scan, left, right);
    EXPECT_EQ(platform::mouseState().x, 140);
    EXPECT_EQ(platform::mouseState().y, 100);
    EXPECT_EQ(host.switched, (std::vector<bool>{true, false}));
    EXPECT_EQ(host.enteredAt, (std::vector<int64_t>(4, platform::PassMicros)));
    EXPECT_EQ(std::make_pair(ascii, scan), std::make_pair(int('a'), 30));
    EXPECT_EQ(std::make_pair(left, right), std::make_pair(1, 1));
    platform::pollInput(ascii, scan, left, right);
    EXPECT_EQ(std::make_pair(ascii, scan), std::make_pair(0, 77));

    std::ifstream in(dir + "/game.txt");
    std::vector<std::string> events;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("at ", 0) == 0) events.push_back(line);
    // The clicks leave the pointer where a move would have put it.
    EXPECT_EQ(events, (std::vector<std::string>{"at 0.004000 click 140 100 left",
                                                "at 0.004000 click 140 100 right",
                                                "at 0.004000 key 97 30", "at 0.004000 key 0 77"}));
}

TEST_F(HostDuties, ThePointerIsOnTheCopyOnlyAndBothFormatsShowTheSamePicture) {
    platform::setPaletteEntry(1, 0x3F);
    platform::drawBox(0, 0, 639, 349, 1, true);
    platform::mouseMovedTo(100, 50);
    platform::showMouse();
    ShownScreen words(ShownScreen::Format::Xrgb), bytes(ShownScreen::Format::Rgba);
    EXPECT_TRUE(words.changed());
    words.compose();
    bytes.compose();
    EXPECT_FALSE(words.changed());
    for (const auto& [x, y] : {std::pair{100, 50}, {101, 52}, {300, 200}}) {
        const size_t i = static_cast<size_t>(y) * platform::ScreenWidth + x;
        const uint32_t w = words.xrgb()[i];
        EXPECT_EQ(bytes.rgba()[i * 4], (w >> 16) & 0xFF) << x << "," << y;
        EXPECT_EQ(bytes.rgba()[i * 4 + 1], (w >> 8) & 0xFF);
        EXPECT_EQ(bytes.rgba()[i * 4 + 2], w & 0xFF);
        EXPECT_EQ(bytes.rgba()[i * 4 + 3], 255);
    }
    EXPECT_EQ(words.xrgb()[50 * 640 + 100], 0xFF000000u);   // the arrow's tip, black
    EXPECT_EQ(words.xrgb()[52 * 640 + 101], 0xFFFFFFFFu);   // its white fill
    EXPECT_EQ(words.xrgb()[200 * 640 + 300], 0xFFFFFFFFu);  // the page, colour 0x3F
    EXPECT_EQ(platform::pagePixels(0)[50 * 640 + 100], 1);  // the page as drawn

    // A move of the shown pointer changes the picture, also one straight up,
    // down or across (the keyboard pointer's moves); of a hidden one not.
    for (const auto& [x, y] : {std::pair{120, 60}, {120, 90}, {120, 70}, {150, 70}}) {
        platform::mouseMovedTo(x, y);
        EXPECT_TRUE(words.changed()) << x << "," << y;
        words.compose();
        EXPECT_EQ(words.xrgb()[size_t(y) * 640 + size_t(x)], 0xFF000000u) << x << "," << y;
    }
    platform::hideMouse();
    EXPECT_TRUE(words.changed());
    words.compose();
    platform::mouseMovedTo(10, 10);
    EXPECT_FALSE(words.changed());
    words.lose();
    EXPECT_TRUE(words.changed());
}

// The copy made change by change, from what changed alone, is the copy a
// fresh compose makes; the rectangles hold every changed pixel, and a
// pointer move is a small one.
TEST_F(HostDuties, TheCopyKeptUpFromItsChangesIsTheWholePicture) {
    for (const ShownScreen::Format format : {ShownScreen::Format::Xrgb, ShownScreen::Format::Rgba}) {
        SCOPED_TRACE(format == ShownScreen::Format::Xrgb ? "xrgb" : "rgba");
        platform::resetMachine();
        platform::setGraphicsMode();
        int buttons = 0;
        platform::resetMouse(buttons);
        platform::showMouse();
        ShownScreen kept(format);
        kept.compose();
        ASSERT_EQ(kept.dirty().size(), 1u);
        EXPECT_EQ(kept.dirty()[0].w * kept.dirty()[0].h, 640 * 350);
        const std::vector<std::function<void()>> changes = {
            [] { platform::mouseMovedTo(100, 100); },
            [] { platform::drawBox(95, 98, 120, 130, 4, true); },   // under the pointer
            [] { platform::mouseMovedTo(635, 345); },                // off the corner
            [] { platform::drawBox(10, 300, 30, 310, 2, true); platform::mouseMovedTo(5, 5); },
            [] { platform::mouseMovedTo(5, 40); },   // straight down
            [] { platform::mouseMovedTo(5, 12); },   // and up, within its own height
            [] { platform::hideMouse(); },
            [] { platform::drawBox(600, 0, 639, 3, 14, true); },
            [] { platform::showMouse(); platform::setPaletteEntry(4, 0x3F); },
        };
        for (size_t i = 0; i < changes.size(); ++i) {
            SCOPED_TRACE(i);
            const std::vector<uint32_t> old = kept.xrgb();
            changes[i]();
            kept.compose();
            ShownScreen fresh(format);
            fresh.compose();
            EXPECT_TRUE(kept.xrgb() == fresh.xrgb());
            if (format == ShownScreen::Format::Rgba) {
                EXPECT_EQ(0, std::memcmp(kept.rgba(), fresh.rgba(), 640 * 350 * 4));
            }
            int outside = 0;
            for (int y = 0; y < 350; ++y)
                for (int x = 0; x < 640; ++x) {
                    bool in = false;
                    for (const platform::PageRect& r : kept.dirty())
                        in = in || (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h);
                    outside += !in && old[y * 640 + x] != kept.xrgb()[y * 640 + x];
                }
            EXPECT_EQ(outside, 0);
            if (i == 0) {   // a move of the pointer: its old and new place
                int area = 0;
                for (const platform::PageRect& r : kept.dirty()) area += r.w * r.h;
                EXPECT_LE(area, 2 * 11 * 18);
            }
        }
    }
}

}  // namespace
