#include "host/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>

#include "host/sdl/sdl_clock.h"

namespace platform::sdl {

namespace {

int64_t steadyMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// --- the game's side -----------------------------------------------------------

void AudioOut::open(uint64_t clockStartCounter) {
    if (status != State::Closed) return;
    clockStart = clockStartCounter;
    wanted = false;
    ending = false;
    firstOpeningOver = false;
    lastBusyMicros = steadyMicros();
    status = State::Opening;
    keeper = SDL_CreateThread(&AudioOut::runKeeper, "kelpar-sound", this);
    if (keeper == nullptr) {
        // Then here and now, and the device stays open.
        status = openDevice() ? State::Open : State::Failed;
        firstOpeningOver = true;
    }
}

bool AudioOut::waitOpened() {
    std::unique_lock<std::mutex> hold(keeperLock);
    keeperWake.wait(hold, [this] { return firstOpeningOver; });
    const State now = status;
    return now != State::Failed && now != State::Closed;
}

void AudioOut::close() {
    if (status == State::Closed) return;
    if (keeper != nullptr) {
        {
            const std::lock_guard<std::mutex> hold(keeperLock);
            ending = true;
        }
        keeperWake.notify_all();
        SDL_WaitThread(keeper, nullptr);
        keeper = nullptr;
    } else if (status == State::Open) {
        closeDevice();
    }
    status = State::Closed;
    const std::lock_guard<std::mutex> hold(synthLock);
    synth = ToneSynth{};
    synth.setGain(outputGain);
}

void AudioOut::queue(const ToneRequest& tone) {
    if (status == State::Closed || status == State::Failed) return;
    {
        const std::lock_guard<std::mutex> hold(synthLock);
        if (!synth.push(tone)) return;
    }
    lastBusyMicros = steadyMicros();
    // A resting device is opened again; the keeper looks at the queue
    // itself after it closes one, so a tone queued meanwhile is not lost.
    if (status == State::Resting) {
        {
            const std::lock_guard<std::mutex> hold(keeperLock);
            wanted = true;
        }
        keeperWake.notify_all();
    }
}

// --- the keeper ------------------------------------------------------------------

int AudioOut::runKeeper(void* self) {
    static_cast<AudioOut*>(self)->keep();
    return 0;
}

bool AudioOut::speakerIdle() {
    const std::lock_guard<std::mutex> hold(synthLock);
    return synth.idle();
}

// Opens the device, keeps it while the speaker is busy, closes it after a
// quiet spell and waits for the next tone, until the end.
void AudioOut::keep() {
    std::unique_lock<std::mutex> hold(keeperLock);
    for (;;) {
        hold.unlock();
        const bool opened = openDevice();
        hold.lock();
        if (opened) lastBusyMicros = steadyMicros();
        status = opened ? State::Open : State::Failed;
        if (!firstOpeningOver) {
            firstOpeningOver = true;
            keeperWake.notify_all();
        }
        if (!opened) return;   // silent from now on

        // Plays until the speaker has been quiet for the rest's length.
        for (;;) {
            if (ending) break;
            const int64_t quiet = steadyMicros() - lastBusyMicros;
            if (quiet >= restMicros && speakerIdle()) break;
            keeperWake.wait_for(hold, std::chrono::microseconds(
                                          std::max<int64_t>(restMicros - quiet, 1000)));
        }
        hold.unlock();
        closeDevice();
        hold.lock();
        if (ending) return;
        status = State::Resting;
        wanted = false;
        // A tone queued while the device closed opens it again at once.
        keeperWake.wait(hold, [this] { return ending || wanted || !speakerIdle(); });
        if (ending) return;
        status = State::Opening;
    }
}

bool AudioOut::openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = AudioRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = AudioBufferSamples;
    want.callback = &AudioOut::fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(device, 0);
    return true;
}

// The device's thread ends with it, and the sound system's link with the
// audio subsystem.
void AudioOut::closeDevice() {
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device = 0;
}

void AudioOut::setGain(double gain) {
    const std::lock_guard<std::mutex> hold(synthLock);
    outputGain = gain;
    synth.setGain(gain);
}

// While the machine's clock stands its speaker is still; its tones go on
// where they were when it goes on.
void AudioOut::still(bool on) { held = on; }

// --- the device's thread -----------------------------------------------------------

void AudioOut::fill(void* self, uint8_t* stream, int length) {
    auto* out = static_cast<AudioOut*>(self);
    auto* samples = reinterpret_cast<float*>(stream);
    const int count = length / static_cast<int>(sizeof(float));
    // Held: silence, and the stream stands where it is.
    if (out->held) {
        std::fill(samples, samples + count, 0.0f);
        return;
    }
    const int64_t now = microsSince(out->clockStart);
    bool busy = false;
    {
        const std::lock_guard<std::mutex> hold(out->synthLock);
        out->synth.render(samples, count, now);
        busy = !out->synth.idle();
    }
    if (busy) out->lastBusyMicros = steadyMicros();
    if (out->heard) out->heard(samples, count, now);
}

}  // namespace platform::sdl
