#include "host/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "host/pointer.h"
#include "platform/screen.h"
#include "host/web/page_facts.h"
#include "host/web/web_keys.h"

namespace platform::web {

namespace {

constexpr int64_t FrameMicros = 1000000 / 60;

WebBackend* current = nullptr;
// The page's volume, which it may set before the machine opens.
double pageGain = 1;

// --- the page's side ----------------------------------------------------------

// The page's local time, all of it from one moment: hour, minute, second,
// hundredth, month, day and year into `parts`.
EM_JS(void, webLocalTime, (int* parts), {
    const time = kelparPage.localTime();
    for (let i = 0; i < 7; ++i) HEAP32[(parts >> 2) + i] = time[i];
});

// The value of the address's ?name= in `out` (`size` bytes, cut short when
// longer): its length in bytes, or -1 when the address has none.
EM_JS(int, webAddressValue, (const char* name, char* out, int size), {
    const value = new URLSearchParams(location.search).get(UTF8ToString(name));
    if (value === null) return -1;
    stringToUTF8(value, out, size);
    return lengthBytesUTF8(value);
});

// A line under the screen about the page's address (a value refused).
EM_JS(void, webAddressNote, (const char* text), { kelparPage.addressNote(UTF8ToString(text)); });

// The picture and where it changed: `count` rectangles of x, y, width and
// height in `rects` (none: all of it).
EM_JS(void, webPresent, (const uint8_t* rgba, const int* rects, int count), {
    kelparPage.present(HEAPU8, rgba, HEAP32.subarray(rects >> 2, (rects >> 2) + 4 * count));
});

// When a key or a button reached the machine, for a test that replays the
// session (the page keeps it past the program's end).
EM_JS(void, webInputTaken, (double micros), { kelparPage.inputTaken(micros); });

EM_JS(void, webToneQueued, (int frequency, double startMicros, double durationMicros),
      { kelparPage.toneQueued(frequency, startMicros, durationMicros); });

// Calls off the rest the machine is in (webRest): an event for it came.
EM_JS(void, webWake, (), {
    if (Module.kelparWake) Module.kelparWake();
});

// The keyboard pointer's line under the screen, and the film's state.
EM_JS(void, webPointerHint, (const char* text), {
    kelparPage.pointerHint(text ? UTF8ToString(text) : "");
});
// The kept game's line under the screen.
EM_JS(void, webKeptLine, (const char* text), {
    if (window.kelparKept) kelparKept.line(UTF8ToString(text));
});
EM_JS(void, webFilmState, (double pace, int over), { kelparPage.filmState(pace, over); });

// The browser's storage of the files the program keeps (kelpar-table.js):
// the lock every tab of the page honours, with the stored file brought into
// the folder under it, and the file replaced kept in one transaction.  Each
// gives 1, or writes its reason into `reason` (`size` bytes) and gives 0.
EM_ASYNC_JS(int, webLockFile, (const char* name, char* reason, int size), {
    const got = await kelparPage.lockFile(UTF8ToString(name));
    if (got === 1) return 1;
    stringToUTF8(String(got), reason, size);
    return 0;
});
EM_JS(void, webUnlockFile, (const char* name), { kelparPage.unlockFile(UTF8ToString(name)); });
EM_ASYNC_JS(int, webKeepFile, (const char* name, char* reason, int size), {
    const kept = await kelparPage.keepFile(UTF8ToString(name));
    if (kept === 1) return 1;
    stringToUTF8(String(kept), reason, size);
    return 0;
});

// A line for the player under the screen, for a few seconds.
EM_JS(void, webTell, (const char* text), { kelparPage.tell(UTF8ToString(text)); });

// The page's clock in milliseconds: it stands still while the tab is hidden,
// so that to the machine a hidden tab is a computer suspended.
EM_JS(double, webClockMillis, (), { return kelparPage.clockMillis(); });

// Gives the page its turn for `ms` of its clock (while the tab is hidden
// that clock stands, and the rest lasts until the tab is shown again) or,
// in a rest longer than a frame, until one of its events for the machine
// comes (webWake calls the rest off).  The events of a shorter rest are
// taken together when it ends.
EM_ASYNC_JS(void, webRest, (double ms, double frameMs), {
    let wake = null;
    const early = new Promise((resolve) => { wake = resolve; });
    Module.kelparWake = ms > frameMs ? wake : null;
    await Promise.race([kelparPage.sleep(ms), early]);
    Module.kelparWake = null;
});

// The time of day at start: the page's local time, or the one its address
// asks for (?clock=HH:MM:SS.CC&date=MM-DD-YYYY, read as the runner's script
// reads them; a value refused is said under the screen).
WallClock pageStartClock() {
    int parts[7] = {};
    webLocalTime(parts);
    WallClock local;
    local.hour = parts[0];
    local.minute = parts[1];
    local.second = parts[2];
    local.hundredth = parts[3];
    local.month = parts[4];
    local.day = parts[5];
    local.year = parts[6];
    char clock[64], date[64];
    const bool hasClock = webAddressValue("clock", clock, sizeof clock) >= 0;
    const bool hasDate = webAddressValue("date", date, sizeof date) >= 0;
    std::string note;
    const WallClock start =
        startClockOf(local, hasClock ? clock : nullptr, hasDate ? date : nullptr, note);
    if (!note.empty()) webAddressNote(note.c_str());
    return start;
}

}  // namespace

WebBackend* openBackend() { return current; }

void WebBackend::watch(Script script) {
    film = std::move(script);
    nextFilmEvent = 0;
}

void WebBackend::open() {
    if (opened) return;
    paceSinceMillis = webClockMillis();
    paceSinceMicros = 0;
    if (film) {
        startClock = film->clock;
    } else {
        startClock = pageStartClock();
    }
    restartHost();
    lastTurnMicros = 0;
    setGain(pageGain);
    current = this;
    opened = true;
}

void WebBackend::close() {
    if (!opened) return;
    if (current == this) current = nullptr;
    opened = false;
}

// The page's clock, at the film's pace (1 but for a film).
int64_t WebBackend::hostMicros() const {
    return paceSinceMicros + static_cast<int64_t>(std::floor(
                                 (webClockMillis() - paceSinceMillis) * 1000.0 * hostPace));
}

// The page's clock origin moves on by the lag (a hidden tab, a busy computer).
void WebBackend::letOff(int64_t lag) {
    paceSinceMicros -= lag;
    lastTurnMicros -= lag;   // so the page's next turn is due as it was
}

// A frame of the page's, on its clock at the film's pace.
int64_t WebBackend::frameOnHost() const {
    return static_cast<int64_t>(FrameMicros * std::max(1.0, hostPace));
}

// A film watched fast lets the machine run flat out: a page's clock far
// ahead is the pace asked for, not a lag to forgive.
int64_t WebBackend::hurryMicros() const {
    return static_cast<int64_t>(PacedClock::LongestLagMicros * std::max(0.0, hostPace - 1));
}

// --- the film ---------------------------------------------------------------------

void WebBackend::setPace(double pace) {
    pace = std::clamp(pace, 0.0, FastestPace);
    // A pause stops the machine at the step it is in, however far ahead
    // the page's clock had run.
    const int64_t now = pace == 0 ? std::min(hostMicros(), clock.now()) : hostMicros();
    paceSinceMillis = webClockMillis();
    paceSinceMicros = now;
    lastTurnMicros = now;
    hostPace = pace;
    // The speaker plays the film at its own pace only.
    if (pace != 1) synth.reset();
    else if (!synth && audioRate > 0) startAudio(audioRate);
    skipping = false;
    webFilmState(hostPace, film && nextFilmEvent >= film->events.size());
}

void WebBackend::skipToNextLevel() {
    if (!film || skipping) return;
    const double before = hostPace > 0 ? hostPace : 1;
    setPace(FastestPace);
    paceBeforeSkip = before;
    skipping = true;
}

void WebBackend::levelBegins() {
    if (skipping) setPace(paceBeforeSkip);
}

// The film's events up to the machine's time enter it as the player's did:
// at the end of the step they came in.
void WebBackend::takeFilm() {
    const std::vector<ScriptEvent>& events = film->events;
    while (nextFilmEvent < events.size() && events[nextFilmEvent].atMicros <= clock.now()) {
        const ScriptEvent& event = events[nextFilmEvent++];
        // A film's shots and dumps are for the runner: the page has none.
        if (!feedInput(event) && event.kind == EventKind::Close) throw QuitRequested{};
        webInputTaken(static_cast<double>(clock.now()));
        if (nextFilmEvent == events.size()) {
            // Nothing more will come: a skip has no level to reach.
            if (skipping) setPace(paceBeforeSkip);
            webFilmState(hostPace, 1);
        }
    }
}

// --- input ----------------------------------------------------------------------

// The page's events go in at the door, where they wait until the machine's
// next step takes them, so that each enters the machine at a moment of its
// clock and a session can be replayed exactly (the runner applies them at
// the same moments).  Each wakes a rest that waits for one.
void WebBackend::mouseAt(double cssX, double cssY, double cssWidth, double cssHeight) {
    int x = 0, y = 0;
    if (film || !screenPixelOf(cssX, cssY, cssWidth, cssHeight, x, y)) return;
    enterMove(x, y);
    webWake();
}

bool WebBackend::keyDown(const BiosKey& key, bool repeat) {
    if (film) return false;
    enterKey(key, repeat);
    webWake();
    return true;
}

void WebBackend::mouseDown(int button) {
    if (film || (button != 0 && button != 2)) return;
    enterClickHere(button == 0 ? MouseButton::Left : MouseButton::Right);
    webWake();
}

void WebBackend::padButton(int button, bool down) {
    if (film || button < 0 || button >= static_cast<int>(PadButton::Count)) return;
    enterPadButton(static_cast<PadButton>(button), down);
    webWake();
}

void WebBackend::padStick(double x, double y) {
    if (film) return;
    enterPadStick(x, y);
    webWake();
}

void WebBackend::padUnplugged() { padGone(); }

void WebBackend::keyPointerSwitched(bool on) { webPointerHint(on ? KeyPointer::hint() : nullptr); }

void WebBackend::inputEntered() { webInputTaken(static_cast<double>(clock.now())); }

bool WebBackend::inputWaiting() const {
    // A film has input to come until its end: the page looks at it every
    // frame rather than sleeping to the next second.
    if (film) return nextFilmEvent < film->events.size();
    return PacedHost::inputWaiting();
}

void WebBackend::deliverInput(int64_t upToHost) {
    if (film) takeFilm();
    else PacedHost::deliverInput(upToHost);
}

// --- presenting -------------------------------------------------------------------

void WebBackend::show(bool content) {
    if (!content) return;
    presentRects.clear();
    for (const PageRect& r : shown.dirty())
        presentRects.insert(presentRects.end(), {r.x, r.y, r.w, r.h});
    webPresent(shown.rgba(), presentRects.data(), static_cast<int>(presentRects.size() / 4));
}

int64_t WebBackend::nextFrameAfter(int64_t /*start*/) { return hostMicros() + frameOnHost(); }

// --- waits ------------------------------------------------------------------------

// Gives the page its turn for about `micros`, or until one of its events
// for the machine comes (at least once, however short: the page's events
// and its drawing happen only then).  Browsers hold a timer that is set from
// a timer for at least 4 ms; a rest that ends late only puts the machine
// behind the page's clock, and the next steps catch up.
void WebBackend::sleepFor(int64_t micros) {
    if (film) {
        // A film looks again a frame later at the most, so that a new pace
        // counts at once; standing still, it looks a frame later.
        double millis = hostPace > 0 ? static_cast<double>(micros) / hostPace / 1000.0
                                     : FrameMicros / 1000.0;
        millis = std::min(millis, FrameMicros / 1000.0);
        webRest(std::max(0.0, std::ceil(millis)), static_cast<double>(FrameMicros + 1000) / 1000.0);
        lastTurnMicros = hostMicros();
        return;
    }
    webRest(static_cast<double>(std::max<int64_t>(0, (micros + 999) / 1000)),
            static_cast<double>(FrameMicros + 1000) / 1000.0);
    lastTurnMicros = hostMicros();
}

void WebBackend::rest(int64_t micros) { sleepFor(micros); }

int64_t WebBackend::framePeriod() const { return frameOnHost(); }

// Gives the page its turn once, without a timer's delay.
EM_ASYNC_JS(void, webYield, (), {
    await new Promise((resolve) => {
        const channel = new MessageChannel();
        channel.port1.onmessage = resolve;
        channel.port2.postMessage(0);
    });
});

// A machine that runs behind the page's clock still lets the page run (its
// events, its drawing) once a frame.  Its events wait at the door already.
void WebBackend::takeEvents() {
    if (hostMicros() - lastTurnMicros >= frameOnHost()) {
        webYield();
        lastTurnMicros = hostMicros();
    }
}

// --- sound ------------------------------------------------------------------------

void WebBackend::queueTone(int frequency, int64_t startMicros, int64_t durationMicros,
                           double /*durationTicks*/) {
    if (replaying()) return;   // a resumed game's way back is silent
    webToneQueued(frequency, static_cast<double>(startMicros), static_cast<double>(durationMicros));
    if (synth && hostPace == 1) synth->push({frequency, startMicros, durationMicros});
}

void WebBackend::startAudio(int sampleRate) {
    if (sampleRate > 0) audioRate = sampleRate;
    if (synth || hostPace != 1 || audioRate <= 0) return;
    // The page renders a chunk at a time: the synth's latency is that of
    // the desktop's buffers at the page's chunk.
    synth = std::make_unique<ToneSynth>(audioRate, latencySamples(audioRate, AudioChunkSamples));
    audioBuffer.assign(static_cast<size_t>(AudioChunkSamples), 0.0f);
    synth->setGain(outputGain);
}

void WebBackend::setGain(double gain) {
    outputGain = gain;
    if (synth) synth->setGain(gain);
}

bool WebBackend::audioIdle() const { return !synth || synth->idle(); }

float* WebBackend::renderAudio(int count) {
    if (!synth || count <= 0) return nullptr;
    if (audioBuffer.size() < static_cast<size_t>(count)) audioBuffer.resize(size_t(count));
    synth->render(audioBuffer.data(), count, hostMicros());
    return audioBuffer.data();
}

// --- files ------------------------------------------------------------------------

// A film never touches the browser's storage: its table is its own.
// The table a resumed game's way back saves is its scratch copy, not the
// player's.
bool WebBackend::fileReplaced(const char* name, std::string& reason) {
    if (film || replaying()) return true;
    char why[160] = {};
    if (webKeepFile(name, why, sizeof why)) return true;
    reason = why;
    return false;
}

bool WebBackend::lockKeptFile(const char* name, std::string& reason) {
    if (film || replaying()) return true;
    char why[160] = {};
    if (webLockFile(name, why, sizeof why)) return true;
    reason = why;
    return false;
}

void WebBackend::unlockKeptFile(const char* name) {
    if (!film && !replaying()) webUnlockFile(name);
}

void WebBackend::tellPlayer(const std::string& text) { webTell(text.c_str()); }

void WebBackend::standingChanged(bool) {
    webKeptLine(waitingForPlayer() ? ResumedGameLine : "");
}

}  // namespace platform::web

// --- what the page calls --------------------------------------------------------

extern "C" {

// The page's audio context runs at `sampleRate`; its worklet asks for
// AudioChunkSamples at a time.
EMSCRIPTEN_KEEPALIVE void kelparWebStartAudio(int sampleRate) {
    if (auto* b = platform::web::openBackend()) b->startAudio(sampleRate);
}

EMSCRIPTEN_KEEPALIVE float* kelparWebRenderAudio(int count) {
    auto* b = platform::web::openBackend();
    return b ? b->renderAudio(count) : nullptr;
}

// The page's gamepad: a button (PadButton's number) down (1) or up (0), the
// left stick (each -1..1, y down), the pad let go of (unplugged).
EMSCRIPTEN_KEEPALIVE void kelparWebPadButton(int button, int down) {
    if (auto* b = platform::web::openBackend()) b->padButton(button, down != 0);
}

EMSCRIPTEN_KEEPALIVE void kelparWebPadStick(double x, double y) {
    if (auto* b = platform::web::openBackend()) b->padStick(x, y);
}

EMSCRIPTEN_KEEPALIVE void kelparWebPadGone() {
    if (auto* b = platform::web::openBackend()) b->padUnplugged();
}

// The player's volume: 0 (silent) to 1.
EMSCRIPTEN_KEEPALIVE void kelparWebSetGain(double gain) {
    platform::web::pageGain = gain;
    if (auto* b = platform::web::openBackend()) b->setGain(gain);
}

// Whether the speaker is silent with no tone queued (1) or not (0).
EMSCRIPTEN_KEEPALIVE int kelparWebAudioIdle() {
    auto* b = platform::web::openBackend();
    return b && b->audioIdle() ? 1 : 0;
}

// The page's pointer (a mouse, a finger, a pen) at a point of the canvas,
// in CSS pixels from its corner, the canvas being `width` x `height` CSS
// pixels; its buttons (0 left, 2 right).
EMSCRIPTEN_KEEPALIVE void kelparWebMouseAt(double cssX, double cssY, double width, double height) {
    if (auto* b = platform::web::openBackend()) b->mouseAt(cssX, cssY, width, height);
}

EMSCRIPTEN_KEEPALIVE void kelparWebMouseDown(int button) {
    if (auto* b = platform::web::openBackend()) b->mouseDown(button);
}

// Every key of the page, the one door they enter by: the keyboard's (a
// KeyboardEvent's key, code, modifiers: 1 Ctrl, 2 Alt, 4 Meta, and whether
// it repeats) and the page's own (its buttons, the system keyboard's
// characters, named as a KeyboardEvent names them).  1 when the game or
// the keyboard pointer takes it: the page then lets the key do nothing
// else (Tab, F1, Backspace).
EMSCRIPTEN_KEEPALIVE int kelparWebKey(const char* key, const char* code, int modifiers, int repeat) {
    auto* b = platform::web::openBackend();
    if (!b) return 0;
    platform::web::KeyboardEventKeys keys;
    keys.key = key;
    keys.code = code;
    keys.ctrl = (modifiers & 1) != 0;
    keys.alt = (modifiers & 2) != 0;
    keys.meta = (modifiers & 4) != 0;
    const std::vector<platform::BiosKey> bios = platform::web::keysFromKeyboardEvent(keys);
    for (const platform::BiosKey& k : bios) b->keyDown(k, repeat != 0);
    return bios.empty() ? 0 : 1;
}

EMSCRIPTEN_KEEPALIVE double kelparWebNow() {
    auto* b = platform::web::openBackend();
    return b ? static_cast<double>(b->nowMicros()) : -1;
}

// Where the mouse is (x * 1000 + y), for a test that replays the session.
EMSCRIPTEN_KEEPALIVE int kelparWebMouse() {
    return platform::mouseState().x * 1000 + platform::mouseState().y;
}

// The film's controls: its pace (0 stands still, WebBackend::FastestPace
// as fast as it goes) and a skip to the next level.
EMSCRIPTEN_KEEPALIVE void kelparWebSetPace(double pace) {
    if (auto* b = platform::web::openBackend(); b && b->watching()) b->setPace(pace);
}

EMSCRIPTEN_KEEPALIVE void kelparWebNextLevel() {
    if (auto* b = platform::web::openBackend(); b && b->watching()) b->skipToNextLevel();
}

EMSCRIPTEN_KEEPALIVE double kelparWebPresents() {
    auto* b = platform::web::openBackend();
    return b ? static_cast<double>(b->presentCount()) : 0;
}

}
