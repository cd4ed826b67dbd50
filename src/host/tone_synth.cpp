/*
 * Queued tones become samples in two steps: push() stores a request in microseconds in a ring, and
 * the next render() gives it fixed start and end samples before producing output. From then on the
 * sample numbers decide when a tone sounds and when it leaves the ring. The oscillator's phase and
 * the carry flag outlive a tone, which lets one wave run on into the next. The object has no lock
 * of its own, so its caller must keep push(), setGain() and render() from overlapping.
 */
#include "host/tone_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

// A tone that starts this little after the previous one's end still joins
// it on the stream.
constexpr int64_t JoinMicros = 1000;

int64_t microsToSamples(int64_t micros, int rate) {
    return static_cast<int64_t>(std::llround(static_cast<double>(micros) * rate / 1e6));
}

// The correction that rounds off a step of the naive square wave at phase 0.
double polyBlep(double t, double dt) {
    // Just after the step: the correction climbs from -1 at t = 0 to 0 at t = dt, so the naive +1
    // starts at 0.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double raisedCosine(double x) { return 0.5 - 0.5 * std::cos(std::numbers::pi * x); }

}  // namespace

ToneSynth::ToneSynth(int sampleRate, int64_t latencySamples)
    : rate(sampleRate), latency(latencySamples), fadeSamples(sampleRate / 500) {}

bool ToneSynth::push(const ToneRequest& request) {
    if (queued == QueueSize || request.durationMicros <= 0) return false;
    Tone& tone = at(queued);
    // The slot may have held an earlier tone, whose mapped and begun flags would make this one be
    // skipped.
    tone = Tone{};
    tone.frequency = std::max(0, request.frequency);
    tone.startMicros = request.startMicros;
    tone.endMicros = request.startMicros + request.durationMicros;
    ++queued;
    return true;
}

void ToneSynth::mapNewTones(int64_t nowMicros) {
    for (size_t i = 0; i < queued; ++i) {
        Tone& tone = at(i);
        if (tone.mapped) continue;
        const int64_t length =
            std::max<int64_t>(1, microsToSamples(tone.endMicros - tone.startMicros, rate));
        // With a previous end at 50000 us on sample 2400, a tone at 50800 us starts on 2400 too,
        // not some 38 samples later. An end the stream has already passed cannot be joined.
        const bool joins = haveLast && tone.startMicros <= lastEndMicros + JoinMicros &&
                           lastEndSample >= streamPosition;
        if (joins) {
            tone.startSample = lastEndSample;
        } else {
            // Where the clock puts it, but never in the past (a late tone
            // starts at once) and never over the previous tone.
            const int64_t planned =
                streamPosition + latency + microsToSamples(tone.startMicros - nowMicros, rate);
            tone.startSample = std::max(planned, streamPosition);
            if (haveLast) tone.startSample = std::max(tone.startSample, lastEndSample);
        }
        tone.endSample = tone.startSample + length;
        tone.mapped = true;
        haveLast = true;
        lastEndMicros = tone.endMicros;
        lastEndSample = tone.endSample;
    }
}

// Expects the front tone, since at(1) is taken as its successor. It is asked once, as late as the
// ramp allows, to give the next tone time to arrive.
void ToneSynth::decideFadeOut(Tone& tone) {
    tone.fadeOutDecided = true;
    tone.fadeOut = true;
    if (queued < 2) return;
    const Tone& next = at(1);
    tone.fadeOut = !(next.mapped && next.startSample == tone.endSample && next.frequency > 0);
}

float ToneSynth::sampleOf(Tone& tone, int64_t sample) {
    const int64_t length = tone.endSample - tone.startSample;
    // Half the length at most, so the two ramps never overlap: a 100-sample tone gets 50, not 96.
    const int64_t fade = std::min<int64_t>(fadeSamples, length / 2);
    if (!tone.begun) {
        tone.begun = true;
        tone.fadeIn = !carry;
        if (tone.fadeIn) phase = 0;
    }
    const int64_t fromStart = sample - tone.startSample;
    const int64_t toEnd = tone.endSample - 1 - sample;
    if (!tone.fadeOutDecided && toEnd < fade) decideFadeOut(tone);

    double gain = 1.0;
    if (fade > 0) {
        if (tone.fadeIn && fromStart < fade)
            gain = raisedCosine(static_cast<double>(fromStart) / fade);
        if (tone.fadeOut && toEnd < fade)
            gain = std::min(gain, raisedCosine(static_cast<double>(toEnd) / fade));
    }

    // The cap keeps phase below 1.5 after the addition, so one subtraction wraps it. At 48000,
    // 1200 Hz gives 0.025, a period of 40 samples.
    const double dt = std::min(0.5, static_cast<double>(tone.frequency) / rate);
    double value = phase < 0.5 ? 1.0 : -1.0;
    value += polyBlep(phase, dt);
    // The falling step at phase 0.5 uses the same correction, shifted half a period and
    // subtracted.
    value -= polyBlep(std::fmod(phase + 0.5, 1.0), dt);
    phase += dt;
    if (phase >= 1.0) phase -= 1.0;
    return static_cast<float>(value * gain * ToneAmplitude);
}

void ToneSynth::setGain(double gain) { targetGain = std::clamp(gain, 0.0, 1.0); }

void ToneSynth::render(float* out, int count, int64_t nowMicros) {
    mapNewTones(nowMicros);
    const double glide = fadeSamples > 0 ? 1.0 / static_cast<double>(fadeSamples) : 1.0;
    for (int i = 0; i < count; ++i) {
        const int64_t sample = streamPosition + i;
        while (queued > 0 && at(0).endSample <= sample) {
            Tone& done = at(0);
            // Must be read before head moves on; the next tone skips its fade-in only if this one
            // ended at full level.
            carry = done.begun && done.frequency > 0 && !done.fadeOut;
            head = (head + 1) % QueueSize;
            --queued;
        }
        if (queued == 0 || sample < at(0).startSample || at(0).frequency == 0) {
            out[i] = 0.0f;
            carry = false;
            if (queued > 0 && sample >= at(0).startSample) at(0).begun = true;
            continue;
        }
        out[i] = sampleOf(at(0), sample);
    }
    // The volume, last: the stream above is the same at any volume.
    for (int i = 0; i < count; ++i) {
        // At 48000 a full swing takes 96 samples, a smaller change fewer; min and max stop it
        // exactly on the target.
        if (outputGain != targetGain)
            outputGain = outputGain < targetGain ? std::min(targetGain, outputGain + glide)
                                                 : std::max(targetGain, outputGain - glide);
        out[i] = static_cast<float>(out[i] * outputGain);
    }
    streamPosition += count;
}

}  // namespace platform
