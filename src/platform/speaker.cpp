// The PC speaker as the program uses it: one tone at a time, each started
// when the previous one has finished, so a run of tones plays back to back
// while the program goes on after the last.
#include "platform/speaker.h"

#include <algorithm>
#include <cmath>

#include "platform/backend.h"
#include "platform/clock.h"

namespace platform {

namespace {

// The speaker's range as the tone service accepts it; other frequencies
// sound as a rest of the same length.
constexpr int LowestFrequency = 37;
constexpr int HighestFrequency = 32767;
// The longest tone the service takes, in clock ticks.
constexpr double LongestTicks = 65535.0;
// A wait for the previous tone that wakes no later than this after its end
// still joins the next tone to it without a gap on the audio timeline.
constexpr int64_t JoinMicros = 2000;

constexpr int BeepFrequency = 800;
constexpr double BeepTicks = 0.25 * TicksPerSecond;   // a quarter of a second

struct SpeakerState {
    bool sounding = false;      // a tone has been queued since power-on
    int64_t lastEndMicros = 0;  // end of the last queued tone
};

SpeakerState speaker;

}  // namespace

int64_t toneMicros(double durationTicks) {
    if (!(durationTicks > 0)) return 0;   // also refuses NaN
    return std::llround(std::min(durationTicks, LongestTicks) * MicrosPerTick);
}

void playTone(int frequency, double durationTicks) {
    if (!(durationTicks > 0)) return;   // also refuses NaN
    if (durationTicks > LongestTicks) durationTicks = LongestTicks;
    if (frequency < LowestFrequency || frequency > HighestFrequency) frequency = 0;

    Backend& b = backend();
    // A tone that had to wait for the previous one starts exactly at its
    // end (the wait may wake a little late); one asked for after the
    // previous has ended starts when it is asked for.
    const bool waited = speaker.sounding && b.nowMicros() < speaker.lastEndMicros;
    if (waited) b.waitUntil(speaker.lastEndMicros);
    const int64_t now = b.nowMicros();
    const int64_t start =
        (waited && now - speaker.lastEndMicros <= JoinMicros) ? speaker.lastEndMicros : now;
    const int64_t duration = toneMicros(durationTicks);
    b.queueTone(frequency, start, duration, durationTicks);
    speaker.sounding = true;
    speaker.lastEndMicros = start + duration;
}

void beep() {
    playTone(BeepFrequency, BeepTicks);
    Backend& b = backend();
    if (b.nowMicros() < speaker.lastEndMicros) b.waitUntil(speaker.lastEndMicros);
}

int64_t speakerEndMicros() { return speaker.sounding ? speaker.lastEndMicros : 0; }

void resetSpeakerState() { speaker = SpeakerState{}; }

}  // namespace platform
