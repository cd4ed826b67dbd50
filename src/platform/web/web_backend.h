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
#include <vector>

#include "platform/backend.h"
#include "platform/input.h"
#include "platform/key_table.h"
#include "platform/paced_host.h"
#include "platform/tone_synth.h"

namespace platform::web {

class WebBackend : public PacedHost {
public:
    WebBackend() : PacedHost(ShownScreen::Format::Rgba) {}
    void open();    // the page's input reaches this machine from now on
    void close();   // and no more

    void queueTone(int frequency, int64_t startMicros, int64_t durationMicros,
                   double durationTicks) override;
    WallClock wallClockAtStart() override { return startClock; }
    bool mouseInstalled() override { return true; }
    void fileReplaced(const char* name) override;

    // From the page's events and its audio graph.
    void keyDown(const BiosKey& key);
    void mouseAt(double cssX, double cssY);
    void mouseDown(int button);
    void startAudio(int sampleRate, int bufferSamples);
    float* renderAudio(int count);
    bool audioIdle() const;   // nothing sounding or queued

private:
    struct PendingInput {
        enum Kind { Move, Key, Button } kind = Move;
        int64_t atHost = 0;   // the page's clock when it came
        int x = 0, y = 0;
        BiosKey key;
        MouseButton button = MouseButton::Left;
    };
    static constexpr size_t MaxPending = 256;

    // The page's side of the paced machine.
    int64_t hostMicros() const override;
    void rest(int64_t micros) override;
    void takeEvents() override;
    void deliverInput(int64_t upToHost) override;
    bool inputWaiting() const override { return !pending.empty(); }
    void letOff(int64_t lagMicros) override;
    bool canShow() const override { return opened; }
    void show(bool content) override;
    int64_t nextFrameAfter(int64_t start) override;
    void awaitFrame(int64_t micros) override { sleepFor(micros); }
    int64_t framePeriod() const override;

    void queueInput(const PendingInput& input);
    void sleepFor(int64_t micros);

    bool opened = false;
    double startMillis = 0;
    int64_t lastTurnMicros = 0;   // when the page last had its turn
    std::vector<PendingInput> pending;
    std::vector<int> presentRects;   // x, y, width, height of each changed place
    WallClock startClock;

    std::unique_ptr<ToneSynth> synth;   // from the first click or key on
    std::vector<float> audioBuffer;
};

// The backend the page's events go to (the one open, or none).
WebBackend* openBackend();

}  // namespace platform::web
