// The PC speaker on the desktop: an SDL audio device that plays the tone
// synthesizer (platform/tone_synth.h).
#pragma once

#include <cstdint>

#include "platform/tone_synth.h"

namespace platform::sdl {

using platform::AudioBufferSamples;
using platform::AudioRate;
using platform::FadeSamples;
using platform::LatencySamples;
using platform::ToneAmplitude;
using platform::ToneRequest;
using platform::ToneSynth;

// The audio device that plays a ToneSynth.  When no device can be opened
// the machine runs silently.
class AudioOut {
public:
    bool open(uint64_t clockStartCounter);
    void close();
    void queue(const ToneRequest& tone);
    bool isOpen() const { return device != 0; }

private:
    static void fill(void* self, uint8_t* stream, int length);

    ToneSynth synth;
    uint32_t device = 0;
    uint64_t clockStart = 0;
};

}  // namespace platform::sdl
