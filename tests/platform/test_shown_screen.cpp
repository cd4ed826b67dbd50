// The host's shared duties: the shown copy of the screen with the pointer on
// it, and the paced step loop that presents it at most once a frame.
#include <gtest/gtest.h>

#include <vector>

#include "platform/input.h"
#include "platform/machine.h"
#include "platform/paced_host.h"
#include "platform/screen.h"
#include "platform/shown_screen.h"

namespace {

using platform::ShownScreen;

constexpr int64_t Frame = 16667;

// A host whose clock moves only when the loop rests or waits for a frame.
class FakeHost : public platform::PacedHost {
public:
    FakeHost() : PacedHost(ShownScreen::Format::Xrgb) { restartHost(); }
    int64_t host = 0;
    int64_t letOffMicros = 0;
    int64_t stalls = 0;   // host time a rest takes beyond what it was asked
    std::vector<bool> presented;   // whether each present brought a new picture

    void queueTone(int, int64_t, int64_t, double) override {}
    platform::WallClock wallClockAtStart() override { return {}; }
    bool mouseInstalled() override { return true; }

private:
    int64_t hostMicros() const override { return host; }
    void rest(int64_t micros) override { host += micros + stalls; }
    void takeEvents() override {}
    void letOff(int64_t lag) override {
        host -= lag;
        letOffMicros += lag;
    }
    bool canShow() const override { return true; }
    void show(bool content) override { presented.push_back(content); }
    int64_t nextFrameAfter(int64_t start) override { return start + Frame; }
    void awaitFrame(int64_t micros) override { host += micros; }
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
        platform::pollInput(0, a, s, l, r);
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
    // A lag of a moment is not let off.
    const int64_t letOff = host.letOffMicros;
    for (int i = 0; i < 10; ++i) pass();
    EXPECT_EQ(host.letOffMicros, letOff);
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

    // A move of the shown pointer changes the picture; of a hidden one not.
    platform::mouseMovedTo(120, 60);
    EXPECT_TRUE(words.changed());
    words.compose();
    platform::hideMouse();
    EXPECT_TRUE(words.changed());
    words.compose();
    platform::mouseMovedTo(10, 10);
    EXPECT_FALSE(words.changed());
    words.lose();
    EXPECT_TRUE(words.changed());
}

}  // namespace
