// The PC speaker on the desktop: an SDL audio device that plays the tone
// synthesizer (host/tone_synth.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "host/tone_synth.h"

struct SDL_Thread;

namespace platform::sdl {

using platform::AudioBufferSamples;
using platform::AudioRate;
using platform::FadeSamples;
using platform::LatencySamples;
using platform::ToneAmplitude;
using platform::ToneRequest;
using platform::ToneSynth;

// The audio device that plays a ToneSynth.  The device is opened on a
// thread of its own: finding a sound system (or learning that there is
// none) can take a large part of a second, and the title need not wait for
// it.  Tones queued meanwhile are kept; when no device can be opened the
// machine runs silently.
class AudioOut {
public:
    enum class State { Closed, Opening, Open, Failed };

    ~AudioOut() { close(); }
    // Starts opening the device; the machine's clock starts at this count.
    void open(uint64_t clockStartCounter);
    void close();
    void queue(const ToneRequest& tone);
    // Where the opening is, without waiting.
    State state() const { return status.load(); }
    // Waits until the opening has ended; whether a device plays.
    bool waitOpened();
    // The machine's clock was moved on: its zero is now this count.
    void setClockStart(uint64_t clockStartCounter) { clockStart = clockStartCounter; }

private:
    void openDevice();
    static int runOpener(void* self);
    static void fill(void* self, uint8_t* stream, int length);

    std::mutex synthLock;   // the game's thread queues, the device's renders
    ToneSynth synth;
    // An SDL thread, so that what SDL keeps for the thread is freed with it.
    SDL_Thread* opener = nullptr;
    std::atomic<State> status{State::Closed};
    uint32_t device = 0;                   // written by the opener, read after it ends
    std::atomic<uint64_t> clockStart{0};   // read by the audio thread
};

}  // namespace platform::sdl
