#include "host/sdl/sdl_audio.h"

#include <SDL.h>

#include "host/sdl/sdl_clock.h"

namespace platform::sdl {

// --- the device ----------------------------------------------------------------

void AudioOut::open(uint64_t clockStartCounter) {
    if (status != State::Closed) return;
    clockStart = clockStartCounter;
    status = State::Opening;
    opener = SDL_CreateThread(&AudioOut::runOpener, "kelpar-sound", this);
    if (opener == nullptr) openDevice();   // then here and now
}

int AudioOut::runOpener(void* self) {
    static_cast<AudioOut*>(self)->openDevice();
    return 0;
}

void AudioOut::openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        status = State::Failed;
        return;
    }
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
        status = State::Failed;
        return;
    }
    SDL_PauseAudioDevice(device, 0);
    status = State::Open;
}

bool AudioOut::waitOpened() {
    if (opener != nullptr) SDL_WaitThread(opener, nullptr);
    opener = nullptr;
    return status == State::Open;
}

void AudioOut::close() {
    if (status == State::Closed) return;
    if (waitOpened()) {
        SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    device = 0;
    status = State::Closed;
    const std::lock_guard<std::mutex> hold(synthLock);
    synth = ToneSynth{};
}

void AudioOut::queue(const ToneRequest& tone) {
    const State now = status;
    if (now != State::Opening && now != State::Open) return;
    const std::lock_guard<std::mutex> hold(synthLock);
    synth.push(tone);
}

void AudioOut::fill(void* self, uint8_t* stream, int length) {
    auto* out = static_cast<AudioOut*>(self);
    const std::lock_guard<std::mutex> hold(out->synthLock);
    out->synth.render(reinterpret_cast<float*>(stream), length / static_cast<int>(sizeof(float)),
                      microsSince(out->clockStart));
}

}  // namespace platform::sdl
