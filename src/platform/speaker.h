// The PC speaker: tones queued one behind the other.
#pragma once

#include <cstdint>

namespace platform {

// Waits until the tone started by the previous call has finished, starts
// this one and returns at once.  Frequency 0 is a rest.  Duration in clock
// ticks (may be fractional).
void playTone(int frequency, double durationTicks);
// How long playTone sounds a tone of `durationTicks`, in backend microseconds.
int64_t toneMicros(double durationTicks);
// The standard short beep; returns when it has sounded.
void beep();

// The backend time at which the last tone queued ends (0 before any).
int64_t speakerEndMicros();

void resetSpeakerState();

}  // namespace platform
