// The speaker through a real SDL audio device: the disk driver writes the
// stream it plays to a file, at the pace of a sound card.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "support/audio_analysis.h"
#include "host/sdl/sdl_audio.h"
#include "host/sdl/sdl_backend.h"
#include "support/scoped_variable.h"

using namespace audio_analysis;
using platform::sdl::AudioRate;
using platform::sdl::ToneAmplitude;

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
