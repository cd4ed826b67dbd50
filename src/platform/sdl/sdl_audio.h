// The PC speaker on the desktop: an SDL audio device that plays the tone
// synthesizer (platform/tone_synth.h).
#pragma once

#include <atomic>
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
    // The machine's clock was moved on: its zero is now this count.
    void setClockStart(uint64_t clockStartCounter) { clockStart = clockStartCounter; }

private:
    static void fill(void* self, uint8_t* stream, int length);

    ToneSynth synth;
    uint32_t device = 0;
    std::atomic<uint64_t> clockStart{0};   // read by the audio thread
};

}  // namespace platform::sdl
