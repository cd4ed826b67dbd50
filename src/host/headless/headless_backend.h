// The headless machine: virtual time, scripted keys and mouse, a tone log,
// screenshots and raw dumps.  Runs the real program deterministically: polls
// advance the virtual clock by one pass (4 ms), waits jump to their end, and
// every script event takes effect at its time, also in the middle of a wait.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "platform/backend.h"
#include "host/headless/live_script.h"
#include "host/script.h"

namespace platform::headless {

// Virtual time went past the run's limit.  Raised from the poll or wait that
// would pass it.
struct LimitReached {
    int64_t atMicros = 0;
};

struct ToneRecord {
    int64_t startMicros = 0;
    int frequency = 0;   // 0 for a rest
    double durationTicks = 0;
};

class HeadlessBackend : public Backend {
public:
    // With a `feed`, further lines are read from it whenever the events
    // known so far have all been applied.
    HeadlessBackend(Script script, int64_t limitMicros, ScriptFeed* feed = nullptr);

    int64_t nowMicros() override { return now; }
    void waitUntil(int64_t untilMicros) override;
    void frameSync() override {}
    void queueTone(int frequency, int64_t startMicros, int64_t durationMicros,
                   double durationTicks) override;
    WallClock wallClockAtStart() override { return script.clock; }
    bool mouseInstalled() override { return script.mouse; }

    const std::vector<ToneRecord>& tones() const { return toneLog; }
    // How many shots and dumps could not be written.
    int unwritten() const { return unwrittenFiles; }

private:
    void advanceTo(int64_t untilMicros);
    void apply(const ScriptEvent& event);

    Script script;
    int64_t limit;
    int64_t now = 0;
    size_t nextEvent = 0;
    ScriptFeed* feed;   // null once its input has ended
    std::vector<ToneRecord> toneLog;
    int unwrittenFiles = 0;
};

struct RunOptions {
    double limitSeconds = 7200;
    ScriptFeed* feed = nullptr;   // a live script's further lines
};

struct RunResult {
    bool limitReached = false;   // else the program ended
    int status = 0;              // the program's exit status when it ended
    int64_t endMicros = 0;       // virtual time at the end
    int unwritten = 0;           // shots and dumps that could not be written
    std::vector<ToneRecord> tones;
};

// Runs `program` (shell::runProgram for the real game) on a fresh machine
// with the headless backend under `script`.  The program's exit status or a
// QuitRequested that escapes it (with its status) end the run normally;
// a ScriptError from the feed passes on to the caller.
RunResult runHeadless(const Script& script, const RunOptions& options,
                      const std::function<int()>& program);

// One line per tone or rest: "START FREQUENCY DURATION", the start in virtual
// seconds with 4 decimals and the duration in clock ticks as the program gave it.
void writeToneLog(const std::vector<ToneRecord>& tones, std::ostream& out);

// The screen as the script's `shot` and `dump` write it.
bool writeShot(const std::string& path, std::string& error);
bool writeDump(const std::string& path, std::string& error);

}  // namespace platform::headless
