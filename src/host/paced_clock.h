// The machine's clock where the machine plays in real time (the desktop
// window, the web page).  It has its own time, as the headless machine has,
// which moves in steps: a wait or a pass is a step to its end, the machine's
// time is at that end as soon as the step begins, and the step lasts until
// the host's clock gets there.  Whatever the host brings during a step (a
// key, a click) enters the machine as of the step's end, so that a session
// played by hand replays exactly in the headless runner, and a busy host
// makes the game late, never different.
//
//     if (!clock.beginStep(until)) return;   // a wait that ends where it starts
//     ... rest until hostMicros() >= until, taking the host's events ...
//     if (const int64_t lag = clock.lagToLetOff(hostMicros())) moveHostOriginBy(lag);
#pragma once

#include <cstdint>

namespace platform {

class PacedClock {
public:
    // Behind the host's clock by more than this, the machine is let off the
    // rest instead of hurrying to catch up.
    static constexpr int64_t LongestLagMicros = 100000;

    int64_t now() const { return machineMicros; }
    void restart() { machineMicros = 0; }

    // Begins the step to `untilMicros`; false (and nothing moves) when it
    // would end where it starts.
    bool beginStep(int64_t untilMicros) {
        if (untilMicros <= machineMicros) return false;
        machineMicros = untilMicros;
        return true;
    }

    // After a step, with the host's clock at `hostMicros` (counted from the
    // same start): how far to move the host clock's origin on, so that a
    // machine far behind goes on at its pace; 0 when it is not behind by
    // more than a moment.
    int64_t lagToLetOff(int64_t hostMicros) const {
        const int64_t lag = hostMicros - machineMicros;
        return lag > LongestLagMicros ? lag : 0;
    }

private:
    int64_t machineMicros = 0;
};

}  // namespace platform
