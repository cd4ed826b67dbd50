// The speaker through a real SDL audio device: the disk driver writes the
// stream it plays to a file, at the pace of a sound card; the dummy driver
// paces the device as a sound card does, and the test listens to what it
// takes.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

#include "support/audio_analysis.h"
#include "host/sdl/sdl_audio.h"
#include "host/sdl/sdl_backend.h"
#include "host/sdl/sdl_clock.h"
#include "support/scoped_variable.h"

using namespace audio_analysis;
using platform::AudioRate;
using platform::ToneAmplitude;

namespace {

std::vector<float> readSamples(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

}  // namespace

// A 440 Hz tone of a quarter second and a 660 Hz tone queued when it ends,
// as the speaker queues a run: the right pitch, no click where the sound
// starts or stops, and no gap between the two.
TEST(DiskAudio, ToneRunHasItsPitchNoClicksAndNoGap) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("kelpar_disk_audio_" + std::to_string(getpid()) + ".raw");
    std::vector<float> s;
    {
        testsupport::ScopedVariable driver("SDL_AUDIODRIVER", "disk");
        testsupport::ScopedVariable output("SDL_DISKAUDIOFILE", file.string());
        setenv("SDL_VIDEODRIVER", "offscreen", 0);   // unless the run names one
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        platform::SdlBackend backend;
        if (!backend.open()) GTEST_SKIP() << "no window: " << backend.error();
        // The first tone is queued while the device may still be opening
        // on its own thread: it is kept and plays.
        const int64_t start = backend.nowMicros() + 20000;
        backend.queueTone(440, start, 250000, 4.55);
        if (!backend.hasAudio()) GTEST_SKIP() << "the disk audio driver cannot be opened here";
        backend.waitUntil(start + 250000);   // the speaker waits for the end
        backend.queueTone(660, start + 250000, 150000, 2.73);
        backend.waitUntil(start + 400000 + 150000);
        backend.close();
        s = readSamples(file);
        std::filesystem::remove(file);
    }

    const int64_t first = firstSound(s), last = lastSound(s);
    ASSERT_GT(first, 0) << "no sound in " << s.size() << " samples";
    const int64_t perMs = AudioRate / 1000;
    EXPECT_NEAR(static_cast<double>(last - first), 400.0 * perMs, 5.0 * perMs);

    EXPECT_NEAR(meanPeriod(s, first + 10 * perMs, first + 240 * perMs), AudioRate / 440.0, 0.2);
    EXPECT_NEAR(meanPeriod(s, first + 260 * perMs, last - 10 * perMs), AudioRate / 660.0, 0.2);

    // A hard start or stop would step by the whole amplitude in one sample.
    EXPECT_LT(largestStep(s, first - 10, first + 10), 0.02 * ToneAmplitude);
    EXPECT_LT(largestStep(s, last - 10, last + 10), 0.02 * ToneAmplitude);
    // The sound never drops out between the start and end ramps.
    EXPECT_GT(weakestWindowPeak(s, first + 3 * perMs, last - 3 * perMs, 60), 0.8 * ToneAmplitude);
}

namespace {

// What the device took: its samples, and where each buffer began with the
// machine's time when it was asked for.
struct Heard {
    struct Buffer {
        int64_t firstSample, nowMicros;
    };
    std::mutex lock;
    std::vector<float> samples;
    std::vector<Buffer> buffers;

    void take(const float* buffer, int count, int64_t now) {
        const std::lock_guard<std::mutex> hold(lock);
        buffers.push_back({int64_t(samples.size()), now});
        samples.insert(samples.end(), buffer, buffer + count);
    }
};

bool waitForState(const platform::sdl::AudioOut& audio, platform::sdl::AudioOut::State state) {
    for (int i = 0; i < 1000 && audio.state() != state; ++i) SDL_Delay(5);
    return audio.state() == state;
}

}  // namespace

// The speaker rests: once it has been quiet for its rest the device is
// closed, and a tone queued then opens it again and starts at its place in
// the machine's time (within the stream's latency), as long as the same
// tone played before the rest, with no click.
TEST(RestingSpeaker, ToneAfterARestStartsAtItsPlaceAndKeepsItsLength) {
    using platform::sdl::AudioOut;
    using platform::sdl::microsSince;
    testsupport::ScopedVariable driver("SDL_AUDIODRIVER", "dummy");
    Heard heard;
    AudioOut audio(200000);
    audio.setListener([&heard](const float* samples, int count, int64_t now) {
        heard.take(samples, count, now);
    });
    const uint64_t clockStart = SDL_GetPerformanceCounter();
    audio.open(clockStart);
    if (!audio.waitOpened()) GTEST_SKIP() << "the dummy audio driver cannot be opened here";

    constexpr int64_t ToneMicros = 100000;
    std::vector<int64_t> starts;
    // One tone while the device is open, and one after each of two rests.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        starts.push_back(microsSince(clockStart));
        audio.queue({440, starts.back(), ToneMicros});
        ASSERT_TRUE(waitForState(audio, AudioOut::State::Open));
        ASSERT_TRUE(waitForState(audio, AudioOut::State::Resting));
    }
    audio.close();

    const std::lock_guard<std::mutex> hold(heard.lock);
    const std::vector<float>& s = heard.samples;
    // Where each tone's opening of the device began: the first buffer asked
    // for after the tone was queued (the first tone's, the first buffer).
    std::vector<Heard::Buffer> openings;
    for (size_t k = 0; k < starts.size(); ++k) {
        size_t b = 0;
        while (k > 0 && b < heard.buffers.size() && heard.buffers[b].nowMicros < starts[k]) ++b;
        ASSERT_LT(b, heard.buffers.size()) << "no buffer after tone " << k;
        openings.push_back(heard.buffers[b]);
    }
    openings.push_back({int64_t(s.size()), 0});
    const int64_t allowedLatency = 30000;
    std::vector<int64_t> lengths;
    for (size_t k = 0; k < starts.size(); ++k) {
        SCOPED_TRACE(k);
        const int64_t first = firstSound(s, openings[k].firstSample);
        ASSERT_GE(first, 0);
        ASSERT_LT(first, openings[k + 1].firstSample);
        int64_t last = openings[k + 1].firstSample - 1;
        while (last > first && std::fabs(s[size_t(last)]) <= Silent) --last;
        // The stream plays one sample after another from the opening's
        // first buffer on, as a sound card plays it.
        const int64_t late = openings[k].nowMicros +
                             (first - openings[k].firstSample) * 1000000 / AudioRate - starts[k];
        EXPECT_GE(late, 0);
        EXPECT_LE(late, allowedLatency);
        lengths.push_back(last - first);
        EXPECT_NEAR(double(last - first), double(ToneMicros) * AudioRate / 1e6, 8.0);
        EXPECT_LT(largestStep(s, first - 10, first + 10), 0.02 * ToneAmplitude);
        EXPECT_LT(largestStep(s, last - 10, last + 10), 0.02 * ToneAmplitude);
    }
    EXPECT_EQ(lengths[1], lengths[0]);
    EXPECT_EQ(lengths[2], lengths[0]);
}
