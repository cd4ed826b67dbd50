#include "host/paced_host.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/screen.h"
#include "platform/speaker.h"

namespace platform {

namespace {

// A sleep that woke this close before its moment has reached it: the host's
// timers count in milliseconds.
constexpr int64_t WakeSlackMicros = 1000;

}  // namespace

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
// it goes on at its pace instead of hurrying.  The time a pass slept past
// its end on purpose is no lag: the burst after it catches up at once.
void PacedHost::keepPace() {
    const int64_t lag = clock.lagToLetOff(hostMicros() - sleptAhead - hurryMicros());
    if (lag == 0) return;
    letOff(lag);
    nextFrameMicros = std::max<int64_t>(0, nextFrameMicros - lag);
    lastLookMicros = std::max<int64_t>(0, lastLookMicros - lag);
}

void PacedHost::noteChanges() {
    if (screen().changes == seenChanges) return;
    seenChanges = screen().changes;
    lastChangeMicros = clock.now();
}

int64_t PacedHost::wakeFor(int64_t now, int64_t until, bool pass) const {
    const bool showing = canShow() && pictureChanged();
    if (!pass) return showing ? std::min(until, nextFrameMicros) : until;
    if (showing) return std::max(until, nextFrameMicros);
    const bool still = clock.now() - lastChangeMicros >= QuietMicros;
    if (!still || inputWaiting()) return std::max(until, now + framePeriod());
    // Nothing the program polls changes before the next second of the time
    // of day but its input, which wakes the host; a tone sounding ends first.
    int64_t wake = std::min(nextSecondMicros(), now + LongestSleepMicros);
    const int64_t toneEnd = speakerEndMicros();
    if (toneEnd > until) wake = std::min(wake, toneEnd);
    return std::max(until, wake);
}

// One step of the clock: the machine's time moves to `untilMicros` at once,
// and the step lasts until the host's clock is there.  A wait that ends where
// it starts is no step.
void PacedHost::waitUntil(int64_t untilMicros) {
    const int64_t from = clock.now();
    if (!clock.beginStep(untilMicros)) return;
    const bool pass = untilMicros - from == PassMicros;
    deliverInput(untilMicros);
    noteChanges();
    int64_t now = hostMicros();
    if (now < untilMicros) {
        // Caught up: a look at the host, then a sleep.
        int64_t planned = untilMicros;   // where the last sleep was to end
        for (;;) {
            takeEvents();
            deliverInput(untilMicros);
            noteChanges();
            presentIfDue();
            lastLookMicros = now = hostMicros();
            if (!pass && now >= untilMicros) break;
            const int64_t wake = wakeFor(now, untilMicros, pass);
            if (now >= wake - (pass ? WakeSlackMicros : 0)) break;
            planned = wake;
            rest(std::max<int64_t>(wake - now, 1));
            ++rests;
            deliverInput(untilMicros);
            now = hostMicros();
            // A pass slept to its moment, or an event came past its end:
            // the burst runs the passes up to it.
            if (pass && now >= untilMicros && (now >= wake - WakeSlackMicros || inputWaiting()))
                break;
        }
        sleptAhead = std::max<int64_t>(0, std::min(planned, now) - untilMicros);
    } else if (now - lastLookMicros >= framePeriod()) {
        // A machine behind its host still looks at it once a frame.
        lastLookMicros = now;
        takeEvents();
        deliverInput(untilMicros);
        noteChanges();
        presentIfDue();
    }
    stepEnded();
    keepPace();
}

void PacedHost::frameSync() {
    if (!canShow() || !pictureChanged()) return;
    const int64_t wait = nextFrameMicros - hostMicros();
    if (wait > 0) awaitFrame(wait);
    presentNow();
}

}  // namespace platform
