// The part of a real-time backend that every host shares: the machine's
// clock paced to the host's (paced_clock.h), the wait loop of a step, the
// pace of the presents (at most one a display frame, and only when the
// picture changed) and the shown screen (shown_screen.h).  A backend says
// how its host sleeps, takes its events and shows a picture; the desktop
// (sdl/) and the web page (web/) are such backends.
//
// A step (a wait, or a pass of the program's loops):
//
//     beginStep(until)                       nothing moves when it ends where it starts
//     until the host's clock is there:
//         present if a frame is due          one present a frame
//         rest(until the step's end or the next frame)   the host's events meanwhile
//     takeEvents(), stepEnded()              one more look at the end
//     a machine far behind is let off the rest (letOff)
#pragma once

#include <cstdint>

#include "platform/backend.h"
#include "platform/paced_clock.h"
#include "platform/shown_screen.h"

namespace platform {

class PacedHost : public Backend {
public:
    explicit PacedHost(ShownScreen::Format format) : shown(format) {}

    int64_t nowMicros() override { return clock.now(); }
    void waitUntil(int64_t untilMicros) override;
    // showPage: the new visible page reaches the host at the next frame.
    // The frame is the host's business: the clock stands still and events
    // wait for its next step.
    void frameSync() override;

    uint64_t presentCount() const { return presents; }
    // Converts, uploads and shows the screen at once (when it can be shown).
    void presentNow();

protected:
    // --- what the backend's host does -----------------------------------------
    // Microseconds on the host's clock since the start (its origin moved on
    // by letOff).
    virtual int64_t hostMicros() const = 0;
    // Sleeps for about `micros` (at least 1), taking the host's events as
    // they come.  May raise QuitRequested.
    virtual void rest(int64_t micros) = 0;
    // Takes the host's waiting events without sleeping, at a step's end.
    virtual void takeEvents() = 0;
    // After the last look of a step, at the machine's new time.
    virtual void stepEnded() {}
    // The machine is `lagMicros` behind: the host clock's origin moves on by that.
    virtual void letOff(int64_t lagMicros) = 0;
    // Whether a picture can be shown now (a minimized window shows none).
    virtual bool canShow() const = 0;
    // The host wants the picture shown again though it did not change
    // (a resized or exposed window).
    virtual bool needsShow() const { return false; }
    // Shows the picture: `content` when shown.compose() has made a new one
    // to upload first.
    virtual void show(bool content) = 0;
    // The next present is due at this host time (the last began at `start`).
    virtual int64_t nextFrameAfter(int64_t start) = 0;
    // frameSync's wait for the next frame, `micros` ahead (> 0).
    virtual void awaitFrame(int64_t micros) = 0;
    // The longest rest while nothing is to be shown: a host whose events
    // reach the machine only between rests (the web page) keeps the
    // pointer live with a rest of a frame while it is shown.
    virtual int64_t idleRestMicros() const { return -1; }   // -1: the whole step

    // For the backend: a fresh start, and the take of a host event at the
    // machine's time.
    void restartHost() {
        clock.restart();
        shown.lose();
        nextFrameMicros = 0;
    }
    bool pictureChanged() const { return needsShow() || shown.changed(); }
    void presentIfDue();

    PacedClock clock;   // what the program sees
    ShownScreen shown;

private:
    void keepPace();

    int64_t nextFrameMicros = 0;
    uint64_t presents = 0;
};

}  // namespace platform
