// The tone queue: each tone starts when the previous one ends, the caller
// goes on at once after the last.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/scoped_machine.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "host/headless/headless_backend.h"
#include "platform/machine.h"
#include "platform/speaker.h"

using namespace platform;
using platform::headless::HeadlessBackend;
using platform::headless::ToneRecord;

namespace {

// Each test asks for tones and then reads the headless machine: the log of tones, with the
// microsecond each started in, and the clock, which shows how long the caller was held.
class Speaker : public testing::Test {
protected:
    Speaker() : machine(testsupport::Start::PowerOn, platform::Script{}, 3'600'000'000) {}

    double nowTicks() { return machine->nowMicros() / MicrosPerTick; }
    double startTicks(size_t i) { return machine->tones().at(i).startMicros / MicrosPerTick; }

    testsupport::ScopedMachine<> machine;
};

// The second call waits 0.1 tick for the first tone and the third waits 0.1 for the second, but
// nothing waits for the third: the clock stands at 0.2, not 0.3.
TEST_F(Speaker, ASweepPlaysBackToBackAndHoldsTheCallerForAllButTheLast) {
    playTone(300, 0.1);
    playTone(320, 0.1);
    playTone(340, 0.1);
    EXPECT_NEAR(nowTicks(), 0.2, 0.001);
    const std::vector<ToneRecord>& tones = machine->tones();
    ASSERT_EQ(tones.size(), 3u);
    EXPECT_EQ(tones[0].frequency, 300);
    EXPECT_EQ(tones[2].frequency, 340);
    EXPECT_EQ(tones[0].durationTicks, 0.1);
    // Each length is rounded to whole microseconds by itself: 0.1 tick is 5492.54, so 5493 twice,
    // and the third tone starts 10986 after the first, not 10985.
    EXPECT_EQ(tones[1].startMicros - tones[0].startMicros, std::llround(0.1 * MicrosPerTick));
    EXPECT_EQ(tones[2].startMicros - tones[1].startMicros, std::llround(0.1 * MicrosPerTick));
}

TEST_F(Speaker, ARestDelaysTheNextToneWithoutSound) {
    playTone(300, 0.1);
    playTone(0, 0.2);
    playTone(320, 0.1);
    ASSERT_EQ(machine->tones().size(), 3u);
    EXPECT_EQ(machine->tones()[1].frequency, 0);
    EXPECT_NEAR(startTicks(2) - startTicks(0), 0.3, 0.0001);
}

TEST_F(Speaker, AToneAfterAPauseStartsWhenItIsAskedFor) {
    playTone(300, 0.1);
    machine->waitUntil(1'000'000);
    playTone(400, 1);
    EXPECT_EQ(machine->tones().at(1).startMicros, 1'000'000);
    EXPECT_EQ(machine->nowMicros(), 1'000'000);
}

TEST_F(Speaker, OddRequestsBecomeRestsOrNothing) {
    playTone(300, 0);
    playTone(300, -1);
    // NaN is neither above nor below 0, so a check for lengths of 0 or less alone would let it
    // through.
    playTone(300, std::nan(""));
    EXPECT_TRUE(machine->tones().empty());

    playTone(36, 0.5);   // below the speaker's range
    playTone(-5, 0.5);
    ASSERT_EQ(machine->tones().size(), 2u);
    EXPECT_EQ(machine->tones()[0].frequency, 0);
    EXPECT_EQ(machine->tones()[1].frequency, 0);
    EXPECT_NEAR(startTicks(1), 0.5, 0.0001);
}

TEST_F(Speaker, BeepReturnsOnceItHasSounded) {
    playTone(300, 1);
    beep();
    ASSERT_EQ(machine->tones().size(), 2u);
    const ToneRecord& beepTone = machine->tones()[1];
    EXPECT_EQ(beepTone.frequency, 800);
    EXPECT_NEAR(beepTone.durationTicks * MicrosPerTick, 250000, 1);
    // beep waits for its own end, where playTone would have returned at the start.
    EXPECT_EQ(machine->nowMicros(), beepTone.startMicros + 250000);
}

// A desktop wakes up a little late from its sleeps.
class LateWaker : public HeadlessBackend {
public:
    explicit LateWaker(int64_t lateMicros) : HeadlessBackend({}, 3'600'000'000), late(lateMicros) {}
    void waitUntil(int64_t untilMicros) override { HeadlessBackend::waitUntil(untilMicros + late); }

private:
    int64_t late;
};

TEST(SpeakerQueue, AToneJoinsThePreviousOneWhenTheWaitEndsSlightlyLate) {
    const struct {
        int64_t late;
        bool joined;
    } cases[] = {{0, true}, {1500, true}, {2000, true}, {2500, false}, {20000, false}};
    for (const auto& c : cases) {
        testsupport::ScopedMachine<LateWaker> machine(testsupport::Start::PowerOn, c.late);
        playTone(300, 1);
        playTone(320, 1);
        const int64_t end = std::llround(MicrosPerTick);
        // With 2500 the clock stands at 57425 when the wait ends and the tone starts there; with
        // 2000 it is still dated back to 54925, so the sweep has no gap.
        EXPECT_EQ(machine->tones().at(1).startMicros, c.joined ? end : end + c.late) << c.late;
    }
}

}  // namespace

namespace {

TEST_F(Speaker, AToneAskedForAfterThePreviousEndedStartsWhenAskedFor) {
    playTone(300, 1);
    const int64_t end = std::llround(MicrosPerTick);
    // 1000 is less than the 2000 that still joins above, yet the start is not dated back: no wait
    // inside playTone ran late, the caller came late.
    machine->waitUntil(end + 1000);   // the program comes back 1 ms after the end
    playTone(320, 1);
    EXPECT_EQ(machine->tones().at(1).startMicros, end + 1000);
}

}  // namespace
