// The machine in a web page (built with emscripten): the screen on a canvas
// at 4:3, the page's keyboard, its pointer (a mouse, a finger or a pen, whose
// gestures the page's script turns into moves and clicks) and its own keys,
// the speaker through Web Audio and the page's clock (which stands while
// the tab is hidden).  The program's blocking waits and polls give the
// browser its turn (Asyncify: the wasm stack is put aside while the page
// runs its events and timers), so the game code stays as it is.
//
//     WebBackend backend;
//     backend.open();
//     platform::setBackend(&backend);
//
// The page's script (page/kelpar-page.js) owns the canvas, the audio graph
// and the browser's storage; this side calls it through a few functions of
// its `kelparPage` object and it calls back through the exported
// kelparWeb* functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/input.h"
#include "host/key_table.h"
#include "host/paced_host.h"
#include "host/script.h"
#include "host/tone_synth.h"
#include "host/web/page_facts.h"

namespace platform::web {

class WebBackend : public PacedHost {
public:
    WebBackend() : PacedHost(ShownScreen::Format::Rgba) {}
    void open();    // the page's input reaches this machine from now on
    void close();   // and no more

    // The page plays a recorded game as a film: the machine starts as the
    // script says (its time of day, its mouse) and takes the script's keys
    // and clicks at their times, the page's own input not at all.  Before open().
    void watch(Script script);
    bool watching() const { return film.has_value(); }
    // recordTo (paced_host.h), after open(): the session as a script, for
    // the page to share.

    // The film's pace: machine time per host time (0 stands still); the
    // fastest pace runs the machine as fast as the page lets it.
    static constexpr double FastestPace = web::FastestPace;
    void setPace(double pace);
    double pace() const { return hostPace; }
    // Runs at the fastest pace until the next level begins (levelBegins),
    // then at the pace before.
    void skipToNextLevel();
    void levelBegins();

    void queueTone(int frequency, int64_t startMicros, int64_t durationMicros,
                   double durationTicks) override;
    WallClock wallClockAtStart() override { return startClock; }
    bool mouseInstalled() override { return film ? film->mouse : true; }
    bool fileReplaced(const char* name, std::string& reason) override;
    bool lockKeptFile(const char* name, std::string& reason) override;
    void unlockKeptFile(const char* name) override;
    void tellPlayer(const std::string& text) override;
    // The time of day at start is another's (a resumed game's).  After open().
    void setStartClock(const WallClock& start) { startClock = start; }

    // From the page's events and its audio graph: its input goes in at the
    // door (paced_host.h), none while a film plays.
    // A key of the page: the keyboard pointer's, or the game's.  False when
    // it is neither's (a key the page may use).
    bool keyDown(const BiosKey& key, bool repeat = false);
    // The pointer at a point of the canvas, `cssWidth` x `cssHeight`.
    void mouseAt(double cssX, double cssY, double cssWidth, double cssHeight);
    void mouseDown(int button);   // where the pointer stands
    // The page's gamepad (kelpar-pad.js): a button of the standard layout
    // (PadButton's numbers) down or up, the left stick, the pad let go of.
    void padButton(int button, bool down);
    void padStick(double x, double y);
    void padUnplugged();
    void startAudio(int sampleRate);
    float* renderAudio(int count);
    bool audioIdle() const;   // nothing sounding or queued
    // The player's volume (the page's slider and mute): the synthesizer's gain.
    void setGain(double gain);

private:
    // The page's side of the paced machine.
    int64_t hostMicros() const override;
    void rest(int64_t micros) override;
    void takeEvents() override;
    void deliverInput(int64_t upToHost) override;
    bool inputWaiting() const override;
    void keyPointerSwitched(bool on) override;
    void inputEntered() override;
    int64_t hurryMicros() const override;
    void letOff(int64_t lagMicros) override;
    bool canShow() const override { return opened; }
    void show(bool content) override;
    int64_t nextFrameAfter(int64_t start) override;
    void awaitFrame(int64_t micros) override { sleepFor(micros); }
    int64_t framePeriod() const override;
    // A resumed game waits for the player: the line under the screen says so.
    void standingChanged(bool standing) override;

    void sleepFor(int64_t micros);

    bool opened = false;
    int64_t lastTurnMicros = 0;   // when the page last had its turn
    std::vector<int> presentRects;   // x, y, width, height of each changed place
    WallClock startClock;

    // The film's pace, and the page's clock where it last changed.
    double hostPace = 1;
    double paceSinceMillis = 0;
    int64_t paceSinceMicros = 0;
    double paceBeforeSkip = 0;
    bool skipping = false;
    std::optional<Script> film;
    size_t nextFilmEvent = 0;
    void takeFilm();
    int64_t frameOnHost() const;

    std::unique_ptr<ToneSynth> synth;   // from the first click or key on
    int audioRate = 0;
    double outputGain = 1;
    std::vector<float> audioBuffer;
};

// The backend the page's events go to (the one open, or none).
WebBackend* openBackend();

}  // namespace platform::web
