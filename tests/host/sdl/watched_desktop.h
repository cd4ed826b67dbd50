// The desktop machine as the replay tests watch it: a tone log (not of a
// resumed game's silent way back) and raw dumps of the screen taken right
// after the first clock step at or past each of `dumpTimes`; and the
// recorded script with those dumps woven in at the times they were taken,
// for the runner to dump the same moments.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "host/headless/headless_backend.h"
#include "host/script_writer.h"
#include "host/sdl/sdl_backend.h"

namespace sdl_events {

class WatchedDesktop : public platform::SdlBackend {
public:
    std::vector<int64_t> dumpTimes;   // asked for, in virtual microseconds
    std::vector<int64_t> dumpedAt;    // when each was taken
    std::string folder;
    std::vector<platform::headless::ToneRecord> tones;

    void waitUntil(int64_t untilMicros) override {
        const int64_t before = nowMicros();
        SdlBackend::waitUntil(untilMicros);
        if (nowMicros() == before || dumpedAt.size() == dumpTimes.size()) return;
        if (replaying() || nowMicros() < dumpTimes[dumpedAt.size()]) return;
        std::string error;
        const std::string name = folder + "/d" + std::to_string(dumpedAt.size()) + ".raw";
        ASSERT_TRUE(platform::headless::writeDump(name, error)) << error;
        dumpedAt.push_back(nowMicros());
    }
    void queueTone(int frequency, int64_t startMicros, int64_t durationMicros,
                   double durationTicks) override {
        if (!replaying()) tones.push_back({startMicros, frequency, durationTicks});
        SdlBackend::queueTone(frequency, startMicros, durationMicros, durationTicks);
    }
};

// The recorded script with a `dump` line after everything recorded up to
// each dump's time, as the desktop took it after that step.
inline std::string withDumps(const std::string& recorded, const std::vector<int64_t>& times) {
    std::istringstream in(recorded);
    std::string out, line;
    size_t next = 0;
    auto dumpsUpTo = [&](int64_t limit) {
        for (; next < times.size() && times[next] < limit; ++next)
            out += "at " + platform::scriptSeconds(times[next]) + " dump d" +
                   std::to_string(next) + ".raw\n";
    };
    while (std::getline(in, line)) {
        if (line.rfind("at ", 0) == 0) {
            const std::string seconds = line.substr(3, line.find(' ', 3) - 3);
            dumpsUpTo(std::llround(std::stod(seconds) * 1e6));
        }
        out += line + "\n";
    }
    dumpsUpTo(INT64_MAX);
    return out;
}

}  // namespace sdl_events
