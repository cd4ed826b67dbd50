#include "host/paced_host.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "platform/clock.h"
#include "platform/screen.h"
#include "platform/speaker.h"

namespace platform {

namespace {

// A sleep that woke this close before its moment has reached it: the host's
// timers count in milliseconds.
constexpr int64_t WakeSlackMicros = 1000;

}  // namespace

bool PacedHost::recordTo(const std::string& path, std::string& error,
                         const TableAtStart& table) {
    return recorder.open(path, wallClockAtStart(), error, table);
}

// --- the door of the player's input -------------------------------------------

void PacedHost::enterKey(const BiosKey& key, bool repeat) {
    Entered entered;
    entered.event.kind = EventKind::Key;
    entered.event.ascii = key.ascii;
    entered.event.scan = key.scan;
    entered.repeat = repeat;
    enter(std::move(entered));
}

void PacedHost::enterMove(int x, int y) {
    Entered entered;
    entered.event.kind = EventKind::Move;
    entered.event.x = x;
    entered.event.y = y;
    enter(std::move(entered));
}

void PacedHost::enterClick(int x, int y, MouseButton button) {
    Entered entered;
    entered.event.kind = EventKind::Click;
    entered.event.x = x;
    entered.event.y = y;
    entered.event.button = button;
    enter(std::move(entered));
}

void PacedHost::enterClickHere(MouseButton button) {
    Entered entered;
    entered.event.kind = EventKind::Click;
    entered.event.button = button;
    entered.here = true;
    enter(std::move(entered));
}

// The event waits for its step with the host's time of its taking.  A host
// that sends events faster than anyone can type or click is not let to
// fill the memory: the oldest moves go first.
void PacedHost::enter(Entered entered) {
    if (pending.size() >= MaxEntered) {
        auto move = std::find_if(pending.begin(), pending.end(), [](const Entered& e) {
            return e.event.kind == EventKind::Move;
        });
        if (move == pending.end()) return;
        pending.erase(move);
    }
    entered.atHost = hostMicros();
    pending.push_back(std::move(entered));
}

void PacedHost::deliverInput(int64_t upToHost) {
    size_t taken = 0;
    while (taken < pending.size() && pending[taken].atHost <= upToHost) enterNow(pending[taken++]);
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(taken));
}

// --- the gamepad ---------------------------------------------------------------

void PacedHost::enterPadPresses(const std::vector<PadButton>& presses) {
    for (PadButton b : presses) {
        Entered entered;
        entered.event.kind = EventKind::Key;
        entered.padPress = static_cast<int>(b);
        enter(std::move(entered));
    }
}

void PacedHost::enterPadButton(PadButton button, bool down) {
    padPresses.clear();
    pad.button(button, down, hostMicros(), padPresses);
    enterPadPresses(padPresses);
}

void PacedHost::enterPadStick(double x, double y) {
    padPresses.clear();
    pad.stick(x, y, hostMicros(), padPresses);
    enterPadPresses(padPresses);
}

void PacedHost::takePadRepeats() {
    if (pad.nextRepeat() == 0) return;
    padPresses.clear();
    pad.repeat(hostMicros(), padPresses);
    enterPadPresses(padPresses);
}

// At the step: a key of the keyboard pointer becomes the move or the click a
// mouse would give (and is spent), a click where the pointer stands takes
// the pointer's place; then the machine takes the event as it takes a
// script line's, and the recording writes what the machine took.
void PacedHost::enterNow(Entered& entered) {
    ScriptEvent& event = entered.event;
    if (entered.padPress >= 0) {
        // A pad's press: the keys it stands for on the screen shown now.
        for (const PadKey& k : padKeys(static_cast<PadButton>(entered.padPress), inputUse(),
                                       editedLine(), keyPointer.on())) {
            Entered key;
            key.event.kind = EventKind::Key;
            key.event.ascii = k.key.ascii;
            key.event.scan = k.key.scan;
            key.pastPointer = !k.toPointer;
            enterNow(key);
        }
        return;
    }
    if (event.kind == EventKind::Key && !entered.pastPointer) {
        const bool wasOn = keyPointer.on();
        const BiosKey key{static_cast<uint8_t>(event.ascii), static_cast<uint8_t>(event.scan)};
        PointerAction action;
        if (keyPointer.take(key, entered.repeat, mouseState().x, mouseState().y, action)) {
            if (keyPointer.on() != wasOn) keyPointerSwitched(keyPointer.on());
            if (action.kind == PointerAction::None) return;
            event.kind = action.kind == PointerAction::Move ? EventKind::Move : EventKind::Click;
            event.x = action.x;
            event.y = action.y;
            event.button = action.button;
        }
    } else if (entered.here) {
        event.x = mouseState().x;
        event.y = mouseState().y;
    }
    // A resumed game waits for the player: the first click or key is the host's.
    if (awaitingPlayer && (event.kind == EventKind::Key || event.kind == EventKind::Click)) {
        awaitingPlayer = false;
        return;
    }
    feedInput(event);
    ScriptWriter* const writers[] = {&recorder, kept != nullptr ? &kept->writer() : nullptr};
    for (ScriptWriter* writer : writers) {
        if (writer == nullptr) continue;
        switch (event.kind) {
        case EventKind::Key:
            writer->key(clock.now(), event.ascii, event.scan);
            break;
        case EventKind::Move:
            writer->move(event.x, event.y);
            break;
        case EventKind::Click:
            writer->click(clock.now(), event.x, event.y, event.button);
            break;
        default:
            break;
        }
    }
    if (event.kind == EventKind::Key || event.kind == EventKind::Click) inputEntered();
}

void PacedHost::recordQuit() {
    recorder.quit(clock.now());
    if (kept != nullptr && !replay) kept->closing(clock.now());
}

void PacedHost::stepEnded() {
    recorder.endStep(clock.now());
    if (kept != nullptr) kept->stepEnded(clock.now());
}

// --- presenting ------------------------------------------------------------------

void PacedHost::presentNow() {
    if (!canShow()) return;
    const int64_t start = hostMicros();
    const bool content = shown.changed();
    if (content) shown.compose();
    show(content);
    ++presents;
    nextFrameMicros = nextFrameAfter(start);
}

// A look at the host: its events and the pad's repeats taken, the input
// due by `untilMicros` entered, the stand of a resumed or hidden game kept,
// and the picture presented when a frame is due.
void PacedHost::lookAtHost(int64_t untilMicros) {
    takeEvents();
    takePadRepeats();
    deliverInput(untilMicros);
    standWhileHeld();
    noteChanges();
    presentIfDue();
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
    for (Entered& e : pending) e.atHost -= lag;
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
    if (replay && replayStep(untilMicros)) return;
    const int64_t from = clock.now();
    if (!clock.beginStep(untilMicros)) return;
    const bool pass = untilMicros - from == PassMicros;
    deliverInput(untilMicros);
    noteChanges();
    standWhileHeld();
    int64_t now = hostMicros();
    if (now < untilMicros) {
        // Caught up: a look at the host, then a sleep.
        int64_t planned = untilMicros;   // where the last sleep was to end
        for (;;) {
            lookAtHost(untilMicros);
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
        lookAtHost(untilMicros);
    }
    stepEnded();
    keepPace();
}

void PacedHost::frameSync() {
    if (replay || !canShow() || !pictureChanged()) return;
    const int64_t wait = nextFrameMicros - hostMicros();
    if (wait > 0) awaitFrame(wait);
    presentNow();
}

}  // namespace platform
