// The game's tones, which the sound switch silences.
#pragma once

#include "platform/speaker.h"
#include "state/state.h"

namespace state {

// A tone of `frequency` Hz for `ticks` clock ticks, unless the sound is off.
inline void tone(int frequency, double ticks) {
    if (!run.soundOff) platform::playTone(frequency, ticks);
}

// Tones from `from` to `to` inclusive in steps of `step` (negative to fall),
// each `ticks` long, unless the sound is off.
inline void toneRun(int from, int to, int step, double ticks) {
    for (int f = from; step > 0 ? f <= to : f >= to; f += step) tone(f, ticks);
}

}  // namespace state
