// The runner's tone log (--tones FILE) read back, and script lines made
// from times found in it.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_headless.h"

namespace testsupport {

struct Tone {
    double at;        // virtual seconds
    int frequency;    // Hz, 0 for a rest
    double ticks;     // duration in clock ticks
};

inline std::vector<Tone> readTones(const std::string& path) {
    std::vector<Tone> tones;
    std::istringstream in(readFile(path));
    Tone t{};
    while (in >> t.at >> t.frequency >> t.ticks) tones.push_back(t);
    return tones;
}

// The start of the n-th tone of this frequency and length, -1 if none.
inline double nthTone(const std::vector<Tone>& tones, int frequency, double ticks, int n) {
    for (const Tone& t : tones)
        if (t.frequency == frequency && t.ticks == ticks && --n == 0) return t.at;
    return -1;
}

// A script line at virtual time t, to the hundredth.
inline std::string at(double t, const std::string& what) {
    char line[160];
    std::snprintf(line, sizeof line, "at %.2f %s\n", t, what.c_str());
    return line;
}

}  // namespace testsupport
