// Measures on rendered audio (float samples, one channel) shared by the
// synthesizer and the audio-device tests.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace audio_analysis {

constexpr float Silent = 1e-4f;

// Index of the first / last sample that is not silent; -1 when none.
inline int64_t firstSound(const std::vector<float>& s, int64_t from = 0) {
    for (int64_t i = std::max<int64_t>(0, from); i < static_cast<int64_t>(s.size()); ++i)
        if (std::fabs(s[i]) > Silent) return i;
    return -1;
}
inline int64_t lastSound(const std::vector<float>& s) {
    for (int64_t i = static_cast<int64_t>(s.size()) - 1; i >= 0; --i)
        if (std::fabs(s[i]) > Silent) return i;
    return -1;
}

// Mean distance between upward zero crossings in [from, to).
inline double meanPeriod(const std::vector<float>& s, int64_t from, int64_t to) {
    int64_t first = -1, last = -1, count = 0;
    for (int64_t i = std::max<int64_t>(1, from); i < to; ++i) {
        if (s[i - 1] < 0 && s[i] >= 0) {
            if (first < 0) first = i;
            last = i;
            ++count;
        }
    }
    return count > 1 ? static_cast<double>(last - first) / static_cast<double>(count - 1) : 0.0;
}

// The largest step between neighbouring samples in [from, to).
inline float largestStep(const std::vector<float>& s, int64_t from, int64_t to) {
    float step = 0;
    for (int64_t i = std::max<int64_t>(1, from); i < to; ++i)
        step = std::max(step, std::fabs(s[i] - s[i - 1]));
    return step;
}

// The smallest peak of any window of `window` samples in [from, to): low
// where the sound drops out, even briefly.
inline float weakestWindowPeak(const std::vector<float>& s, int64_t from, int64_t to,
                               int64_t window) {
    float weakest = 1e9f;
    for (int64_t start = from; start + window <= to; start += window / 4) {
        float peak = 0;
        for (int64_t i = start; i < start + window; ++i) peak = std::max(peak, std::fabs(s[i]));
        weakest = std::min(weakest, peak);
    }
    return weakest;
}

}  // namespace audio_analysis
