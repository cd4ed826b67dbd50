// The game's tones and the sound switch: a run of tones ends where its
// steps reach the last frequency or would pass it.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "host/headless/headless_backend.h"
#include "state/sound.h"
#include "state/state.h"
#include "support/scoped_machine.h"

namespace {

using Played = std::vector<std::pair<int, double>>;

Played runOf(int from, int to, int step, double ticks, bool soundOff = false) {
    testsupport::ScopedMachine<> machine(testsupport::Start::PowerOn, platform::Script{},
                                         testsupport::LongestRunMicros);
    state::run = state::RunState{};
    state::run.soundOff = soundOff ? 1 : 0;
    state::toneRun(from, to, step, ticks);
    Played played;
    for (const auto& t : machine->tones()) played.push_back({t.frequency, t.durationTicks});
    state::run = state::RunState{};
    return played;
}

TEST(ToneRun, EndsOnTheLastFrequencyOrBeforeItWouldPassIt) {
    struct Case {
        int from, to, step;
        Played played;   // worked out by hand
    } cases[] = {
        // Rising onto the last frequency: it sounds too.
        {300, 400, 25, {{300, 0.1}, {325, 0.1}, {350, 0.1}, {375, 0.1}, {400, 0.1}}},
        // Rising past it: the step that would pass it is not taken.
        {500, 540, 15, {{500, 0.1}, {515, 0.1}, {530, 0.1}}},
        // Falling, onto and past the last frequency.
        {800, 770, -10, {{800, 0.1}, {790, 0.1}, {780, 0.1}, {770, 0.1}}},
        {700, 665, -15, {{700, 0.1}, {685, 0.1}, {670, 0.1}}},
        // One tone, and none when the first already lies beyond the last.
        {75, 75, 1, {{75, 0.1}}},
        {600, 500, 5, {}},
        {500, 600, -5, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runOf(c.from, c.to, c.step, 0.1), c.played)
            << c.from << " to " << c.to << " by " << c.step;
}

TEST(ToneRun, TheSoundSwitchSilencesIt) {
    EXPECT_EQ(runOf(300, 400, 25, 0.2, true), Played{});
    EXPECT_EQ(runOf(300, 325, 25, 0.2), (Played{{300, 0.2}, {325, 0.2}}));
}

}  // namespace
