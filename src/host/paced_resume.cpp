// The paced host's side of a resumed game and of a clock that stands: the
// replay of the kept recording to the time it reached, and the stands of a
// hidden window or of a game that waits for its player (paced_host.h).
#include <algorithm>
#include <utility>

#include "host/paced_host.h"
#include "platform/input.h"

namespace platform {

void PacedHost::resumeFrom(const Script& script, int64_t reachedMicros,
                           std::function<void()> caughtUp) {
    replay = std::make_unique<Replay>();
    replay->script = script;
    replay->toMicros = reachedMicros;
    replay->caughtUp = std::move(caughtUp);
}

// A step of the replay: the machine's time moves on at once and the inputs
// of the recording up to it go in, as the runner puts a script's in; the
// host is not looked at.  The recorder (--record) writes them, so that its
// recording holds the whole game; the keeper has them already.
bool PacedHost::replayStep(int64_t untilMicros) {
    if (untilMicros > replay->toMicros) {
        endReplay();
        return false;
    }
    if (!clock.beginStep(untilMicros)) return true;
    const std::vector<ScriptEvent>& events = replay->script.events;
    while (replay->next < events.size() && events[replay->next].atMicros <= untilMicros) {
        const ScriptEvent& event = events[replay->next++];
        feedInput(event);
        if (event.kind == EventKind::Key) recorder.key(clock.now(), event.ascii, event.scan);
        if (event.kind == EventKind::Move) recorder.move(event.x, event.y);
        if (event.kind == EventKind::Click)
            recorder.click(clock.now(), event.x, event.y, event.button);
    }
    recorder.endStep(clock.now());
    return true;
}

// The replay is where the game was: from now on the host's clock paces the
// machine again, the screen is shown whole, and the clock stands until the
// player is back.
void PacedHost::endReplay() {
    std::function<void()> caughtUp = std::move(replay->caughtUp);
    replay.reset();
    alignHost();
    shown.lose();
    awaitingPlayer = true;
    if (caughtUp) caughtUp();
}

void PacedHost::alignHost() {
    const int64_t lag = hostMicros() - clock.now();
    letOff(lag);
    for (Entered& e : pending) e.atHost -= lag;
    nextFrameMicros = 0;
    lastLookMicros = 0;
    sleptAhead = 0;
}

// Inside a step: while the host stands the clock (or the resumed game
// waits for its player) the step does not end.  The host is looked at, and
// the screen shown when it changed (the pointer moves over it), and its
// input goes in at the step's end; the time stood is let off afterwards
// (keepPace), so that to the game no time has passed.
void PacedHost::standWhileHeld() {
    if (!awaitingPlayer && !hostStands()) return;
    standingChanged(true);
    while (awaitingPlayer || hostStands()) {
        presentIfDue();
        // A picture that changed (the pointer moved) is shown at the next
        // frame; else the host sleeps until it has something to say.
        const bool showing = canShow() && pictureChanged();
        rest(showing ? std::clamp<int64_t>(nextFrameMicros - hostMicros(), 1000, LongestSleepMicros)
                     : LongestSleepMicros);
        ++rests;
        takeEvents();
        deliverInput(INT64_MAX);
    }
    standingChanged(false);
}

}  // namespace platform
