/*
 * Tones queued by the program are rendered in SDL's audio callback, which runs on its own thread,
 * so the two share the synth under the device lock.
 */
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include "platform/sdl/sdl_clock.h"

namespace platform::sdl {

// --- the device ----------------------------------------------------------------

bool AudioOut::open(uint64_t clockStartCounter) {
    clockStart = clockStartCounter;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = AudioRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = AudioBufferSamples;
    want.callback = &AudioOut::fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    // With no changes allowed, SDL converts for the hardware and fill can rely on mono floats.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void AudioOut::close() {
    if (device == 0) return;
    SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Closing has ended the callback, so this reset needs no lock.
    synth = ToneSynth{};
}

void AudioOut::queue(const ToneRequest& tone) {
    if (device == 0) return;
    SDL_LockAudioDevice(device);
    synth.push(tone);
    SDL_UnlockAudioDevice(device);
}

void AudioOut::fill(void* self, uint8_t* stream, int length) {
    auto* out = static_cast<AudioOut*>(self);
    // The length is in bytes: 2048 bytes make 512 mono samples.
    out->synth.render(reinterpret_cast<float*>(stream), length / static_cast<int>(sizeof(float)),
                      microsSince(out->clockStart));
}

}  // namespace platform::sdl
