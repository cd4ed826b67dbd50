// The one seam between the emulated machine and the host it runs on.  The
// machine services (screen, input, clock, speaker) call only this; the desktop
// backend (SDL2) and the headless backend (virtual time, scripted input)
// implement it.
#pragma once

#include <cstdint>

namespace platform {

// The window was closed (or the script said `close`).  Raised from inside
// any poll or wait; the program's entry catches it and leaves normally.
struct QuitRequested {};

// The program ends with this status (exitProgram, the missing-files screen,
// a fatal error).  Caught by the program's entry.
struct ProgramEnded {
    int status = 0;
};

struct WallClock {
    int hour = 10, minute = 0, second = 0, hundredth = 0;
    int month = 1, day = 15, year = 1991;
};

class Backend {
public:
    virtual ~Backend() = default;

    // Microseconds on the backend's monotonic clock since the program started
    // (virtual time in the headless backend).
    virtual int64_t nowMicros() = 0;

    // Lets time pass until nowMicros() >= untilMicros, without spinning,
    // handling host events meanwhile (input reaches the input state,
    // the screen is presented when it changed).  May raise QuitRequested.
    virtual void waitUntil(int64_t untilMicros) = 0;

    // Takes the host events that are waiting and presents the screen if it
    // changed and a display frame is due.  May raise QuitRequested.
    virtual void pumpEvents() = 0;

    // The pause between two input polls.  The desktop sleeps until
    // lastPassMicros + 4 ms; the headless backend advances its virtual
    // time by exactly one pass (4 ms).  Handles host events like waitUntil.
    virtual void passPause(int64_t lastPassMicros) = 0;

    // showPage: the new visible page reaches the monitor at the next frame;
    // returns once that frame has started.
    virtual void frameSync() = 0;

    // A tone (frequency 0 = a rest) starting at startMicros on the clock
    // above, lasting durationMicros; durationTicks is the caller's duration.
    virtual void queueTone(int frequency, int64_t startMicros, int64_t durationMicros,
                           double durationTicks) = 0;

    // The local date and time of day at program start.
    virtual WallClock wallClockAtStart() = 0;

    // Whether a mouse driver is installed.
    virtual bool mouseInstalled() = 0;
};

void setBackend(Backend* backend);
Backend& backend();
bool hasBackend();

}  // namespace platform
