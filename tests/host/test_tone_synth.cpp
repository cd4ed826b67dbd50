// The speaker's synthesizer, driven the way the audio device drives it: a
// callback every 10 ms on a simulated clock, with tones queued in between.
#include <gtest/gtest.h>

#include <vector>

#include "host/tone_synth.h"
#include "support/audio_analysis.h"

using namespace platform;
using namespace audio_analysis;

namespace {

constexpr int64_t CallbackMicros = 1000000LL * AudioBufferSamples / AudioRate;
constexpr int64_t SamplesPerMs = AudioRate / 1000;

struct Stream {
    ToneSynth synth;
    std::vector<float> out;
    int64_t nextCallback = 0;
    // How early or late each callback comes (a real device is not punctual).
    std::vector<int64_t> jitter = {0};
    size_t callbacks = 0;

    // Lets the device run all its callbacks up to `micros`.
    void runUntil(int64_t micros) {
        for (;;) {
            const int64_t at = nextCallback + jitter[callbacks % jitter.size()];
            if (at > micros) return;
            std::vector<float> buffer(AudioBufferSamples);
            synth.render(buffer.data(), AudioBufferSamples, at);
            out.insert(out.end(), buffer.begin(), buffer.end());
            nextCallback += CallbackMicros;
            ++callbacks;
        }
    }
    // Queues a tone at `atMicros` on the clock, as the speaker does.
    void queueAt(int64_t atMicros, int frequency, int64_t startMicros, int64_t durationMicros) {
        runUntil(atMicros);
        ASSERT_TRUE(synth.push({frequency, startMicros, durationMicros}));
    }
};

}  // namespace

// A run of tones queued one after the other, each when the previous one has
// ended on the clock, sounds like one long tone: same samples, no fades at
// the joins, phase going on, lengths exact.
const std::vector<int64_t> UnevenCallbacks = {0, 3000, -2000, 4000, 1000, -4000, 2000};

TEST(ToneSynth, BackToBackTonesPlayAsOneUnbrokenTone) {
    Stream joined;
    joined.jitter = UnevenCallbacks;
    joined.queueAt(5000, 440, 5000, 100000);
    joined.queueAt(105000 + 800, 440, 105000, 60000);   // the speaker wakes a little late
    joined.queueAt(165000 + 800, 440, 165000, 40000);
    joined.runUntil(400000);

    Stream single;
    single.jitter = UnevenCallbacks;
    single.queueAt(5000, 440, 5000, 200000);
    single.runUntil(400000);

    ASSERT_EQ(joined.out.size(), single.out.size());
    const int64_t start = firstSound(single.out);
    ASSERT_GT(start, 0);
    EXPECT_EQ(firstSound(joined.out), start);
    EXPECT_EQ(lastSound(joined.out), lastSound(single.out));
    for (size_t i = 0; i < single.out.size(); ++i)
        ASSERT_NEAR(joined.out[i], single.out[i], 1e-6) << "sample " << i;
}

TEST(ToneSynth, ChangesOfPitchInARunLeaveNoGap) {
    Stream s;
    s.jitter = UnevenCallbacks;
    s.queueAt(5000, 300, 5000, 5500);   // sweeps use tones of a tenth of a tick
    int64_t end = 5000 + 5500;
    for (int f = 320; f <= 500; f += 20) {
        s.queueAt(end + 1000, f, end, 5500);
        end += 5500;
    }
    s.runUntil(end + 100000);
    const int64_t first = firstSound(s.out), last = lastSound(s.out);
    ASSERT_GT(first, 0);
    // 11 tones of 264 samples each, joined without a gap or an overlap.
    EXPECT_NEAR(static_cast<double>(last - first), 11.0 * 264, 8.0);
    EXPECT_GT(weakestWindowPeak(s.out, first + FadeSamples, last - FadeSamples, 60),
              0.8 * ToneAmplitude);
}

// The stream stands at the clock's time (a callback every 10 ms), so the
// sample where a tone begins is its start time plus the fixed latency.
static int64_t sampleOnTheClock(int64_t micros) { return micros * SamplesPerMs / 1000 + LatencySamples; }

// Sound that starts from silence or ends in it ramps; a rest is silence of
// its exact length.
TEST(ToneSynth, RestIsExactSilenceBetweenRampedTones) {
    Stream s;
    const int64_t tone = 54925, rest = 10985;   // 1 tick and 0.2 tick
    s.queueAt(5000, 600, 5000, tone);
    s.queueAt(5000 + tone + 500, 0, 5000 + tone, rest);
    s.queueAt(5000 + tone + rest + 500, 600, 5000 + tone + rest, tone);
    s.runUntil(300000);

    const int64_t toneSamples = 2636, restSamples = 527;   // rounded to samples
    const int64_t firstStart = sampleOnTheClock(5000);
    const int64_t secondStart = firstStart + toneSamples + restSamples;
    for (int64_t i = firstStart + toneSamples; i < secondStart; ++i)
        ASSERT_EQ(s.out[i], 0.0f) << "sample " << i;
    EXPECT_EQ(firstSound(s.out), firstSound(s.out, firstStart));
    EXPECT_NEAR(static_cast<double>(lastSound(s.out)), double(secondStart + toneSamples), 4.0);

    // The ramps: a hard start or stop would jump by the whole amplitude.
    for (int64_t edge : {firstStart, firstStart + toneSamples, secondStart,
                         secondStart + toneSamples}) {
        SCOPED_TRACE(edge);
        EXPECT_LT(largestStep(s.out, edge - 5, edge + 5), 0.02 * ToneAmplitude);
        EXPECT_GT(largestStep(s.out, edge - 200, edge + 200), 0.1 * ToneAmplitude);
    }
}

TEST(ToneSynth, ToneStartsAtAFixedLatencyAfterItsTimeAndALateOneAtOnce) {
    Stream s;
    s.queueAt(20000, 500, 50000, 30000);   // queued well ahead of its start
    s.queueAt(103000, 500, 104000, 30000);   // queued just before it
    s.runUntil(200000);
    EXPECT_NEAR(static_cast<double>(firstSound(s.out)), double(sampleOnTheClock(50000)), 3.0);
    EXPECT_NEAR(static_cast<double>(firstSound(s.out, sampleOnTheClock(80000))),
                double(sampleOnTheClock(104000)), 3.0);

    // A tone whose start has passed plays at once, for its whole length.
    s.queueAt(300000, 500, 100000, 30000);
    const int64_t before = static_cast<int64_t>(s.out.size());
    s.runUntil(400000);
    const int64_t late = firstSound(s.out, before);
    EXPECT_LE(late - before, 3);
    EXPECT_NEAR(static_cast<double>(lastSound(s.out) - late), 30.0 * SamplesPerMs, 8.0);
}

TEST(ToneSynth, PitchIsTheRequestedFrequencyAndPeakIsModerate) {
    for (int f : {75, 440, 900}) {
        SCOPED_TRACE(f);
        Stream s;
        s.queueAt(0, f, 0, 500000);
        s.runUntil(600000);
        const int64_t first = firstSound(s.out), last = lastSound(s.out);
        const double period = double(AudioRate) / f;
        EXPECT_NEAR(meanPeriod(s.out, first + 200, last - 200), period, period * 0.002);
        float peak = 0;
        for (float v : s.out) peak = std::max(peak, std::fabs(v));
        EXPECT_LE(peak, 1.1 * ToneAmplitude);
        EXPECT_GE(peak, 0.9 * ToneAmplitude);
    }
}

// The volume scales the finished stream: the same samples, band limited and
// faded as at full volume, times the gain once it has glided there; a muted
// stream is silent and its tones still end on their samples, so the queue
// empties at the same callback.
TEST(ToneSynth, VolumeScalesTheFinishedStreamAndMuteKeepsItsTiming) {
    const auto play = [](double gain, int64_t changeAt) {
        Stream s;
        if (changeAt == 0) s.synth.setGain(gain);
        s.queueAt(5000, 440, 5000, 150000);
        s.runUntil(changeAt);
        if (changeAt != 0) s.synth.setGain(gain);
        s.queueAt(155000 + 700, 0, 155000, 20000);
        s.queueAt(175000 + 700, 660, 175000, 100000);
        std::vector<size_t> idleAfter;
        while (s.out.size() < size_t(AudioRate / 2)) {
            s.runUntil(s.nextCallback);
            if (s.synth.idle()) idleAfter.push_back(s.callbacks);
        }
        return std::make_pair(s.out, idleAfter.empty() ? 0 : idleAfter.front());
    };
    const auto [full, fullIdle] = play(1.0, 0);
    ASSERT_GT(fullIdle, 0u);
    for (double gain : {0.49, 0.0}) {
        SCOPED_TRACE(gain);
        // From the start: every sample scaled.
        const auto [scaled, idle] = play(gain, 0);
        EXPECT_EQ(idle, fullIdle);
        ASSERT_EQ(scaled.size(), full.size());
        for (size_t i = 0; i < full.size(); ++i)
            ASSERT_NEAR(scaled[i], gain * full[i], 1e-6) << "sample " << i;
        // Changed while a tone sounds: it glides there without a click.
        const int64_t change = 80000;
        const auto [glided, glidedIdle] = play(gain, change);
        EXPECT_EQ(glidedIdle, fullIdle);
        const int64_t at = change * SamplesPerMs / 1000 + AudioBufferSamples;
        EXPECT_LT(largestStep(glided, at - 50, at + FadeSamples + 50),
                  1.2 * largestStep(full, at - 50, at + FadeSamples + 50));
        for (size_t i = size_t(at + 2 * AudioBufferSamples); i < full.size(); ++i)
            ASSERT_NEAR(glided[i], gain * full[i], 1e-6) << "sample " << i;
    }
}
