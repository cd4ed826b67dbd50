// The PC speaker on the desktop: an SDL audio device that plays the tone
// synthesizer (host/tone_synth.h).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "host/tone_synth.h"

struct SDL_Thread;

namespace platform::sdl {

// How long the speaker stays quiet (no tone sounding or queued) before its
// device is closed.
constexpr int64_t RestMicros = 3000000;

// The audio device that plays a ToneSynth.  A thread of its own, the
// keeper, opens the device (finding a sound system, or learning that there
// is none, can take a large part of a second, and the title need not wait
// for it), closes it once the speaker has been quiet for `restMicros`, so
// that neither the device's thread nor the sound server wake for silence,
// and opens it again when the next tone is queued.  The game's thread only
// queues tones and never waits for the device; tones queued meanwhile are
// kept and start as soon as the device plays.  When no device can be
// opened the machine runs silently.
class AudioOut {
public:
    enum class State { Closed, Opening, Open, Resting, Failed };
    // What the device takes, as it takes it: the samples of one buffer and
    // the machine's clock when they were asked for (the tests listen).
    using Listener = std::function<void(const float* samples, int count, int64_t nowMicros)>;

    explicit AudioOut(int64_t restMicros = RestMicros) : restMicros(restMicros) {}
    ~AudioOut() { close(); }
    // Starts opening the device; the machine's clock starts at this count.
    void open(uint64_t clockStartCounter);
    void close();
    void queue(const ToneRequest& tone);
    // The player's volume: the gain of the synthesizer's output.
    void setGain(double gain);
    // Where the device is, without waiting.
    State state() const { return status.load(); }
    // Waits until the first opening has ended; whether a device plays.
    bool waitOpened();
    // While held the device plays nothing and its stream stands where it
    // is (the machine's clock stands).
    void still(bool on);
    // The machine's clock was moved on: its zero is now this count.
    void setClockStart(uint64_t clockStartCounter) { clockStart = clockStartCounter; }
    // Set before open().
    void setListener(Listener listener) { heard = std::move(listener); }

private:
    static int runKeeper(void* self);
    void keep();
    bool openDevice();
    void closeDevice();
    bool speakerIdle();
    static void fill(void* self, uint8_t* stream, int length);

    const int64_t restMicros;
    std::mutex synthLock;   // the game's thread queues, the device's renders
    ToneSynth synth;
    Listener heard;

    // The keeper and what wakes it.
    std::mutex keeperLock;
    std::condition_variable keeperWake;   // a tone wanted, the end, or the first opening over
    bool wanted = false;
    bool ending = false;
    bool firstOpeningOver = false;
    // An SDL thread, so that what SDL keeps for the thread is freed with it.
    SDL_Thread* keeper = nullptr;

    std::atomic<State> status{State::Closed};
    double outputGain = 1;                 // under synthLock
    uint32_t device = 0;                   // the keeper's alone
    std::atomic<uint64_t> clockStart{0};   // read by the audio thread
    // When the speaker last sounded or had a tone queued, in steady-clock
    // microseconds (written by the audio thread and the game's).
    std::atomic<int64_t> lastBusyMicros{0};
    std::atomic<bool> held{false};
};

}  // namespace platform::sdl
