// The part of a real-time backend that every host shares: the machine's
// clock paced to the host's (paced_clock.h), the wait loop of a step, the
// pace of the host's wake-ups and presents, the shown screen
// (shown_screen.h), and the one door of the player's input with the
// keyboard pointer (key_pointer.h) and the recorder (script_writer.h) at
// it.  A backend says how its host sleeps, takes its events and shows a
// picture; the desktop (sdl/) and the web page (web/) are such backends.
//
// How a backend enters input: when it takes a key, a pointer move or a
// button press from its host (in takeEvents, in a rest, or from the host's
// callbacks), it calls enterKey, enterMove or enterClick (enterClickHere for
// a press where the pointer stands) at once, in page pixels and BIOS
// pairs.  That is all: the event waits, with the host's time of its taking,
// for the step it belongs to (below), and there one routine applies the
// keyboard pointer to a key (whose keys become moves and clicks), puts the
// key, move or click into the machine (feedInput, as a script line would)
// and writes it to the recording.  No backend pushes keys or moves the
// mouse itself.  A gamepad's buttons and stick enter the same way
// (enterPadButton, enterPadStick): at its step a press becomes the keys it
// stands for on the screen the machine shows then (pad.h), through the
// keyboard pointer or past it to the game.
//
//     case SDL_KEYDOWN: if (sdl::keyFromPress(sym, bios)) enterKey(bios, repeat); break;
//     case SDL_MOUSEMOTION: enterMove(pageX, pageY); break;
//
// Passes come in batches.  A pass stays 4 ms of the machine's time, but the
// host does not sleep 4 ms for each: while the machine is behind the host's
// clock its steps end at once, without a look at the host (a burst); only
// when it has caught up does the host take its events, present what
// changed and sleep.  A pass sleeps on past its end:
//
//   - to the next display frame while the picture changes or has changed
//     in the last QuietMicros, so that the host wakes at most once a frame,
//     runs the passes that are due, and presents once;
//   - when it has stood still longer than that (and no input waits), to the
//     next moment the program can see something new without input: the
//     next whole second of the time of day, or the end of the tone that
//     sounds.
//
// Any other wait (a tone's, a pause's) ends on time, as a wait must.  A
// host event ends a sleep early.
//
// Input enters the machine in the step whose end is the first at or after
// the host's time when the host took it: a step's end is the machine's time
// from the moment the step begins, so an event taken while the machine
// waits for its host to catch up enters at that step's end; one taken
// during a pass's sleep past its end waits for the burst to reach it.
// Every event thus enters at a moment of the machine's clock no later than
// the step the host's clock was in, the recorder writes that moment, and a
// replay applies it in the same step: sessions replay exactly however the
// host batched them.
//
// A step:
//
//     beginStep(until); deliverInput(until)        the machine is at `until` at once
//     host behind `until` (caught up):
//         takeEvents, deliverInput, present if a frame is due
//         rest(to the step's end, or past it for a pass)   a host event ends it early
//     in a burst: a look at the host (events, a present) once a frame
//     stepEnded(); a machine far behind is let off the rest (letOff)
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/input.h"
#include "host/key_pointer.h"
#include "host/kept_game.h"
#include "host/key_table.h"
#include "host/pad.h"
#include "host/paced_clock.h"
#include "host/script_writer.h"
#include "host/shown_screen.h"

namespace platform {

class PacedHost : public Backend {
public:
    // A picture that has stood still this long (machine time) lets a pass
    // sleep to the next moment the program can see something new.  Longer
    // than the whirlpool's blink, which counts passes (200, 0.8 s) and is
    // the longest pause between changes that time alone brings.
    static constexpr int64_t QuietMicros = 1'500'000;
    // The longest sleep of a still picture.
    static constexpr int64_t LongestSleepMicros = 1'000'000;

    explicit PacedHost(ShownScreen::Format format) : shown(format) {}

    int64_t nowMicros() override { return clock.now(); }
    void waitUntil(int64_t untilMicros) override;
    // showPage: the new visible page reaches the host at the next frame.
    // The frame is the host's business: the clock stands still and events
    // wait for its next step.
    void frameSync() override;

    uint64_t presentCount() const { return presents; }
    uint64_t restCount() const { return rests; }   // the host's sleeps (its wake-ups)
    // Converts, uploads and shows the screen at once (when it can be shown).
    void presentNow();

    // Writes the session from here on as a kelpar-headless script that
    // starts from `table`, with the time of day at start.  False with
    // `error` set when the file cannot be written.
    bool recordTo(const std::string& path, std::string& error, const TableAtStart& table = {});
    bool keyPointerOn() const { return keyPointer.on(); }

    // --- the game in progress (kept_game.h) -------------------------------------
    // `keeper` keeps the game from now on: every input that enters the
    // machine, and the time reached after each step.  nullptr keeps nothing.
    void keepWith(KeptGame* keeper) { kept = keeper; }
    // Before the program starts: the machine replays the inputs of `script`
    // up to `reachedMicros` as fast as it goes, showing and sounding
    // nothing; `caughtUp` runs when it is there.  Then the screen is shown
    // as it was and the clock stands until the player's first click or key
    // (not a move, not a key of the keyboard pointer's), which the host
    // takes for itself: the game never sees it.  The backend's time of day
    // at start must be the script's.
    void resumeFrom(const Script& script, int64_t reachedMicros,
                    std::function<void()> caughtUp = {});
    bool replaying() const { return replay != nullptr; }
    bool waitingForPlayer() const { return awaitingPlayer; }

protected:
    // --- what the backend's host does -----------------------------------------
    // Microseconds on the host's clock since the start (its origin moved on
    // by letOff).
    virtual int64_t hostMicros() const = 0;
    // Sleeps for about `micros` (at least 1), or until a host event comes;
    // the events it takes wait for deliverInput.  May raise QuitRequested.
    virtual void rest(int64_t micros) = 0;
    // Takes the host's waiting events without sleeping.  Input waits, with
    // the host's time of its taking, for deliverInput; what is the host's
    // own (a closed window, a resize) is handled at once.
    virtual void takeEvents() = 0;
    // Puts the input entered at or before host time `upToHost` into the
    // machine, at the machine's time (clock.now()).  A backend that plays
    // a script instead of its host's input (the page's film) puts that in.
    virtual void deliverInput(int64_t upToHost);
    // Input has been entered that has not reached the machine yet.
    virtual bool inputWaiting() const { return !pending.empty() || pad.nextRepeat() != 0; }
    // The machine is `lagMicros` behind: the host clock's origin moves on by
    // that (the times of the input waiting move with it).
    virtual void letOff(int64_t lagMicros) = 0;
    // How far the host's clock may run ahead of the machine's before the
    // machine is let off: a moment (PacedClock), and this much more for a
    // host that wants the machine to hurry (a film watched fast).
    virtual int64_t hurryMicros() const { return 0; }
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
    // The length of a display frame: the pace of the host's wake-ups.
    virtual int64_t framePeriod() const = 0;
    // While true the machine's clock stands (a hidden window): to the game
    // it is as if the computer were suspended.
    virtual bool hostStands() const { return false; }
    // The clock begins or ends standing (hostStands, or a resumed game
    // waiting for the player): the backend stills its speaker meanwhile.
    virtual void standingChanged(bool /*standing*/) {}

    // --- the door of the player's input (see the top) --------------------------
    // A key of the host (`repeat` when held down).
    void enterKey(const BiosKey& key, bool repeat = false);
    // The pointer to page pixel (x, y) (clamped by the machine to its range).
    void enterMove(int x, int y);
    // The pointer to (x, y) and a press of `button` there.
    void enterClick(int x, int y, MouseButton button);
    // A press of `button` where the pointer stands when the press enters.
    void enterClickHere(MouseButton button);
    // The pad that plays: a button went down or up, the left stick leans
    // (x, y, each -1..1, y down), the pad was let go of (unplugged: nothing
    // is held).  A held direction repeats while the host looks.
    void enterPadButton(PadButton button, bool down);
    void enterPadStick(double x, double y);
    void padGone() { pad.release(); }
    // What the door tells its backend: the keyboard pointer was switched on
    // or off; a key or a click has entered the machine (a move has not).
    virtual void keyPointerSwitched(bool /*on*/) {}
    virtual void inputEntered() {}
    // The host closes the machine: the recording ends with a close now (the
    // kept game with the time it reached: a closed window keeps it).
    void recordQuit();
    void stopRecording() { recorder.close(); }
    // After the last look of a step, at the machine's new time: a pointer
    // that moved is written to the recording where it stands, and the kept
    // game marks the time it reached.
    void stepEnded();

    // For the backend: a fresh start.
    void restartHost() {
        clock.restart();
        shown.lose();
        pending.clear();
        nextFrameMicros = 0;
        lastLookMicros = 0;
        sleptAhead = 0;
        lastChangeMicros = 0;
        seenChanges = ~uint64_t{0};
    }
    bool pictureChanged() const { return needsShow() || shown.changed(); }
    void presentIfDue();
    void lookAtHost(int64_t untilMicros);

    PacedClock clock;   // what the program sees
    ShownScreen shown;

private:
    // An event entered, waiting for its step.
    struct Entered {
        int64_t atHost = 0;   // the host's time when the backend took it
        ScriptEvent event;    // Key, Move or Click, as a script line gives it
        bool repeat = false;  // a held key
        bool here = false;    // a click where the pointer stands
        int padPress = -1;    // a press of this PadButton, its keys still to be found
        bool pastPointer = false;   // a key for the game, not for the keyboard pointer
    };
    // More waiting than anyone can type or click: the oldest moves go first.
    static constexpr size_t MaxEntered = 256;
    void enter(Entered entered);
    // The one routine: the keyboard pointer, the machine, the recorder.
    void enterNow(Entered& entered);
    void enterPadPresses(const std::vector<PadButton>& presses);
    // The repeats of a held direction that are due.
    void takePadRepeats();

    void keepPace();
    void noteChanges();
    // The resumed game: a step of the replay (false once it is over, and
    // the step is the host's), its end, and the stands of the clock.
    bool replayStep(int64_t untilMicros);
    void endReplay();
    void standWhileHeld();
    // The host's clock is set to the machine's.
    void alignHost();
    // Where a sleep of the step to `until` ends, the host's clock at `now`.
    int64_t wakeFor(int64_t now, int64_t until, bool pass) const;

    int64_t nextFrameMicros = 0;
    int64_t lastLookMicros = 0;    // host time of the last look at the host
    int64_t sleptAhead = 0;        // how far the last sleep went past its step's end
    int64_t lastChangeMicros = 0;  // machine time the screen last changed
    uint64_t seenChanges = ~uint64_t{0};
    uint64_t presents = 0;
    uint64_t rests = 0;
    std::vector<Entered> pending;
    KeyPointer keyPointer;
    ScriptWriter recorder;

    struct Replay {
        Script script;
        size_t next = 0;
        int64_t toMicros = 0;
        std::function<void()> caughtUp;
    };
    std::unique_ptr<Replay> replay;
    KeptGame* kept = nullptr;
    bool awaitingPlayer = false;
    PadInput pad;
    std::vector<PadButton> padPresses;
};

}  // namespace platform
