// The PC speaker's sound: the queued tones rendered sample-exactly into a
// stream, as a band-limited square wave.  Every backend that plays sound
// (the desktop's audio device, the browser's Web Audio) feeds its stream
// from this one synthesizer.
//
// Tones arrive with start times on the machine's clock.  The stream maps
// them onto its own sample clock with a fixed latency: a tone that begins
// where the previous one ends (a sweep) starts on exactly that sample, so
// runs of tones play without gaps or overlaps; a tone that comes late starts
// at once.  Sound fades in and out with short raised-cosine ramps only where
// it starts from or ends in silence; across back-to-back tones the wave goes
// on with its phase, so there are no clicks anywhere.
//
// The player's volume scales the stream last, after the band limiting and
// the fades: a change glides over a fade's length, and a muted stream is
// rendered as any other (its tones start and end on the same samples), only
// silent.  The machine never knows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

constexpr int AudioRate = 48000;
// 20 ms per callback: the device's thread (and a sound server's) wakes for
// each, a few times over.
constexpr int AudioBufferSamples = 960;
constexpr double ToneAmplitude = 0.25;         // about -12 dBFS peak
constexpr int FadeSamples = AudioRate / 500;   // 2 ms ramps (rate / 500 at any rate)
// How far behind the machine's clock the stream plays a tone, for a host
// that renders `bufferSamples` at a time at `rate` (the page): two buffers
// and a little, so the next tone of a run is known before this one ends.
constexpr int64_t latencySamples(int rate, int bufferSamples) {
    return 2LL * bufferSamples + rate / 200;
}
// The desktop's device asks for each buffer as it is about to play it, a
// steady 20 ms apart: a buffer and 8 ms is enough for the next tone of a
// run to be known before this one ends, even when the speaker wakes a
// little late, and a tone still sounds within 30 ms of its time.
constexpr int64_t LatencySamples = AudioBufferSamples + AudioRate / 125;

struct ToneRequest {
    int frequency = 0;   // 0 = a rest
    int64_t startMicros = 0;
    int64_t durationMicros = 0;
};

class ToneSynth {
public:
    explicit ToneSynth(int sampleRate = AudioRate, int64_t latencySamples = LatencySamples);

    // Queues a tone; false (and dropped) when the queue is full or the
    // tone has no length.
    bool push(const ToneRequest& tone);
    // Renders the next `count` samples of the stream; `nowMicros` is the
    // machine's clock at this moment, which anchors newly queued tones.
    void render(float* out, int count, int64_t nowMicros);

    // The gain of the output, 0 (silent) to 1 (as rendered).
    void setGain(double gain);
    double gain() const { return targetGain; }

    int64_t position() const { return streamPosition; }
    bool idle() const { return queued == 0; }

private:
    struct Tone {
        int frequency = 0;
        int64_t startMicros = 0, endMicros = 0;
        int64_t startSample = 0, endSample = 0;
        bool mapped = false;
        bool begun = false;
        bool fadeIn = false;
        bool fadeOutDecided = false, fadeOut = false;
    };
    static constexpr std::size_t QueueSize = 64;

    Tone& at(std::size_t i) { return queue[(head + i) % QueueSize]; }
    void mapNewTones(int64_t nowMicros);
    void decideFadeOut(Tone& tone);
    float sampleOf(Tone& tone, int64_t sample);

    int rate;
    int64_t latency;
    int64_t fadeSamples;
    std::array<Tone, QueueSize> queue{};
    std::size_t head = 0, queued = 0;
    int64_t streamPosition = 0;
    // The end of the last tone mapped onto the stream.
    bool haveLast = false;
    int64_t lastEndMicros = 0, lastEndSample = 0;
    // The oscillator.
    double phase = 0;
    bool carry = false;   // the previous sample was sound that goes on
    // The volume stage: the gain now and the one it glides to.
    double outputGain = 1, targetGain = 1;
};

}  // namespace platform
