// The PC speaker: tones queued one behind the other.
#pragma once

namespace platform {

// Waits until the tone started by the previous call has finished, starts
// this one and returns at once.  Frequency 0 is a rest.  Duration in clock
// ticks (may be fractional).
void playTone(int frequency, double durationTicks);
// The standard short beep; returns when it has sounded.
void beep();

void resetSpeakerState();

}  // namespace platform
