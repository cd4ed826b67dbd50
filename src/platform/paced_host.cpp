#include "platform/paced_host.h"

#include <algorithm>

namespace platform {

void PacedHost::presentNow() {
    if (!canShow()) return;
    const int64_t start = hostMicros();
    const bool content = shown.changed();
    if (content) shown.compose();
    show(content);
    ++presents;
    nextFrameMicros = nextFrameAfter(start);
}

void PacedHost::presentIfDue() {
    if (canShow() && pictureChanged() && hostMicros() >= nextFrameMicros) presentNow();
}

// After a step: a game more than a moment behind the host's clock (a slow
// machine, a stalled window, a hidden tab) is let off the lost time, so that
// it goes on at its pace instead of hurrying.
void PacedHost::keepPace() {
    const int64_t lag = clock.lagToLetOff(hostMicros());
    if (lag == 0) return;
    letOff(lag);
    nextFrameMicros = std::max<int64_t>(0, nextFrameMicros - lag);
}

// One step of the clock: the machine's time moves to `untilMicros` once the
// host's clock is there, and every host event that comes meanwhile enters
// the machine as of that time.  A wait that ends where it starts is no step.
void PacedHost::waitUntil(int64_t untilMicros) {
    if (!clock.beginStep(untilMicros)) {
        presentIfDue();
        return;
    }
    for (;;) {
        presentIfDue();
        const int64_t now = hostMicros();
        if (now >= untilMicros) break;
        int64_t wake = untilMicros;
        if (canShow() && pictureChanged()) {
            wake = std::min(wake, nextFrameMicros);   // the next frame shows it
        } else if (const int64_t idle = idleRestMicros(); idle >= 0) {
            wake = std::min(wake, now + idle);
        }
        rest(std::max<int64_t>(wake - now, 1));
    }
    // The host's events once more, at the end: one look a pass.
    takeEvents();
    stepEnded();
    keepPace();
    presentIfDue();
}

void PacedHost::frameSync() {
    if (!canShow() || !pictureChanged()) return;
    const int64_t wait = nextFrameMicros - hostMicros();
    if (wait > 0) awaitFrame(wait);
    presentNow();
}

}  // namespace platform
