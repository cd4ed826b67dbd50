// The one seam between the emulated machine and the host it runs on.  The
// machine services (screen, input, clock, speaker) call only this; the
// headless backend (virtual time, scripted input) implements it, and so do
// the desktop (SDL2) and the web page through the paced host (paced_host.h),
// which holds what every real-time host shares.  Until one of them is installed the null machine runs: no
// window, no sound, input never comes and time runs (virtually, as fast as
// the program waits), so no caller ever asks whether a backend is there.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The one way out of the middle of the program: the window was closed (or
// the script said `close`: status 0), or a fault the program cannot go on
// from has been shown (fatalError: status 1).  Raised from inside whatever
// poll, wait or drawing is running; the program's entry catches it.  Every
// other end, the normal exit and start-up's failures among them, returns
// its status through the flow driver.
struct QuitRequested {
    int status = 0;
};

// The pause between two input polls: a pass of the program's loops.
constexpr int64_t PassMicros = 4000;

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
    // Every wait of the program comes here, a pass of its loops too: a
    // poll waits until one pass (PassMicros) from now.
    virtual void waitUntil(int64_t untilMicros) = 0;

    // showPage: the new visible page reaches the monitor at the next frame;
    // returns once that frame has started.
    virtual void frameSync() = 0;

    // A tone (frequency 0 = a rest) starting at startMicros on the clock
    // above, lasting durationMicros; durationTicks is the caller's duration
    // as the program gave it, which the runner's tone log and the tests
    // read: the whole microseconds do not give it back (0.2 ticks are
    // 10 985 us, which read back as 0.199998).
    virtual void queueTone(int frequency, int64_t startMicros, int64_t durationMicros,
                           double durationTicks) = 0;

    // The local date and time of day at program start.
    virtual WallClock wallClockAtStart() = 0;

    // Whether a mouse driver is installed.
    virtual bool mouseInstalled() = 0;

    // The file layer has just replaced the file `name` in its folder with a
    // complete new version (replaceKeptFile: the score table after a save,
    // the kept game when it is written whole).  A host whose
    // folder is not the disk (the browser) keeps it now; the desktop and
    // the tests have nothing to do.  False (with `reason`) when the host
    // could not keep it.
    virtual bool fileReplaced(const char* /*name*/, std::string& /*reason*/) { return true; }

    // The host's own lock of the file `name`, taken inside the program's
    // (KeptFileLock) and let go with it: a host whose copies of the file
    // share one storage with other programs (the page's tabs) holds that
    // storage's lock meanwhile and brings the stored file into the folder
    // as it takes it.  False (with `reason`) when it could not be had.
    virtual bool lockKeptFile(const char* /*name*/, std::string& /*reason*/) { return true; }
    virtual void unlockKeptFile(const char* /*name*/) {}

    // A line for the player about something no screen of the game shows
    // (a table that could not be saved): the desktop shows it in the
    // window's title and the page under its screen, for a few seconds.
    virtual void tellPlayer(const std::string& /*text*/) {}
};

// The null machine: no window, no sound, no mouse, no keys; a wait moves its
// virtual clock forward at once.  The asset tools and the tests
// that need no machine of their own run on it.
class NullBackend : public Backend {
public:
    int64_t nowMicros() override { return now; }
    void waitUntil(int64_t untilMicros) override;
    void frameSync() override {}
    void queueTone(int, int64_t, int64_t, double) override {}
    WallClock wallClockAtStart() override { return {}; }
    bool mouseInstalled() override { return false; }

private:
    int64_t now = 0;
};

// Installs `backend`; nullptr puts the null machine back.
void setBackend(Backend* backend);
Backend& backend();

}  // namespace platform
