/*
 * Runs a program on a virtual clock with a script in place of a player. As the clock is moved on,
 * the events that fall due are applied on the way, and tones are logged with their start times.
 * Two exceptions end a run from inside a wait, one for the time limit and one for a close event,
 * and runHeadless turns both into an ordinary result.
 */
#include "host/headless/headless_backend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <utility>

#include "host/png_writer.h"
#include "platform/input.h"
#include "platform/machine.h"
#include "platform/screen.h"

namespace platform::headless {

// The script is the backend's own copy, because a live feed adds events to it. A null feed means
// the script is complete as given.
HeadlessBackend::HeadlessBackend(Script s, int64_t limitMicros, ScriptFeed* f)
    : script(std::move(s)), limit(limitMicros), feed(f) {}

// Moves virtual time on to `untilMicros`, applying every event whose time
// comes on the way at that time.  A live script's next line is waited for
// before time moves at all: it may be due at once.
void HeadlessBackend::advanceTo(int64_t untilMicros) {
    const std::vector<ScriptEvent>& events = script.events;
    for (;;) {
        // The feed is asked only when the known events are used up, and is dropped once it has no
        // more.
        if (nextEvent >= events.size() && feed && !feed->readMore(script)) feed = nullptr;
        if (nextEvent >= events.size() || events[nextEvent].atMicros > untilMicros ||
            events[nextEvent].atMicros > limit)
            break;
        const ScriptEvent event = events[nextEvent++];
        // The clock never runs back: an event for 4000 met when it is already 5000 is applied at
        // 5000.
        now = std::max(now, event.atMicros);
        apply(event);
    }
    if (untilMicros > limit) {
        // Events due exactly at the limit have been applied by now, and the clock stops at the
        // limit, not at the time asked for.
        now = std::max(now, limit);
        throw LimitReached{now};
    }
    now = std::max(now, untilMicros);
}

void HeadlessBackend::apply(const ScriptEvent& event) {
    std::string error;
    // An event that feedInput takes is finished here; a key, move or click it declines is dropped
    // below.
    if (feedInput(event)) return;
    switch (event.kind) {
    case EventKind::Key:
    case EventKind::Move:
    case EventKind::Click:
        break;
    case EventKind::Shot:
    case EventKind::Dump: {
        const bool ok = event.kind == EventKind::Shot ? writeShot(event.file, error)
                                                      : writeDump(event.file, error);
        // A file that cannot be written does not stop the run: it is reported and counted, and the
        // feed hears of it either way.
        if (!ok) {
            std::cerr << "script line " << event.line << ": " << error << "\n";
            ++unwrittenFiles;
        }
        if (feed) feed->written(event, ok);
        break;
    }
    case EventKind::Close:
        throw QuitRequested{};
    }
}

// A time already past becomes the present, so events that are due still get applied.
void HeadlessBackend::waitUntil(int64_t untilMicros) { advanceTo(std::max(now, untilMicros)); }

void HeadlessBackend::queueTone(int frequency, int64_t startMicros, int64_t /*durationMicros*/,
                                double durationTicks) {
    toneLog.push_back({startMicros, frequency, durationTicks});
}

RunResult runHeadless(const Script& script, const RunOptions& options,
                      const std::function<int()>& program) {
    // The upper bound keeps the limit at 1e15 microseconds, well within int64_t.
    const double limitSeconds = std::clamp(options.limitSeconds, 0.0, 1e9);
    HeadlessBackend machine(script, std::llround(limitSeconds * 1e6), options.feed);
    // The machine is local to this call, so the earlier backend has to be put back on each way
    // out, also when an unknown exception passes through.
    Backend* previous = &backend();
    setBackend(&machine);
    resetMachine();

    RunResult result;
    try {
        result.status = program();
    } catch (const LimitReached&) {
        result.limitReached = true;
    } catch (const QuitRequested& quit) {
        result.status = quit.status;
    } catch (...) {
        setBackend(previous);
        throw;
    }
    result.endMicros = machine.nowMicros();
    result.tones = machine.tones();
    result.unwritten = machine.unwritten();
    setBackend(previous);
    return result;
}

void writeToneLog(const std::vector<ToneRecord>& tones, std::ostream& out) {
    char line[96];
    for (const ToneRecord& tone : tones) {
        std::snprintf(line, sizeof line, "%.4f %d %g\n", tone.startMicros / 1e6, tone.frequency,
                      tone.durationTicks);
        out << line;
    }
}

bool writeShot(const std::string& path, std::string& error) {
    std::vector<uint8_t> rgb;
    renderVisible(rgb);
    return writePng(path, ScreenWidth, ScreenHeight, rgb, error);
}

bool writeDump(const std::string& path, std::string& error) {
    std::ofstream out(path, std::ios::binary);
    // One byte a pixel for each of the two pages, followed by the 16 palette bytes.
    const std::streamsize pageBytes = ScreenWidth * ScreenHeight;
    out.write(reinterpret_cast<const char*>(pagePixels(0)), pageBytes);
    out.write(reinterpret_cast<const char*>(pagePixels(1)), pageBytes);
    const std::array<uint8_t, 16>& palette = screen().palette;
    out.write(reinterpret_cast<const char*>(palette.data()), palette.size());
    // Closing first flushes the buffer, so the test below also catches a late write error, as well
    // as a file that never opened.
    out.close();
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace platform::headless
