#include "platform/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "platform/pointer.h"
#include "platform/screen.h"
#include "platform/web/web_keys.h"

namespace platform::web {

namespace {

constexpr int64_t PassMicros = 4000;
constexpr int64_t FrameMicros = 1000000 / 60;
constexpr int64_t TimerSlackMicros = 5000;
constexpr const char* Canvas = "#screen";

WebBackend* current = nullptr;

// --- the page's side ----------------------------------------------------------

// The time of day at start: the page's local time, or the one its address
// asks for (?clock=hh:mm:ss.hh&date=mm-dd-yyyy, as the runner's script sets it).
EM_JS(int, webStartClockPart, (int part), { return kelparPage.startClock()[part]; });

EM_JS(void, webPresent, (const uint8_t* rgba), { kelparPage.present(HEAPU8, rgba); });

// When a key or a button reached the machine, for a test that replays the
// session (the page keeps it past the program's end).
EM_JS(void, webInputTaken, (double micros), { kelparPage.inputTaken(micros); });

EM_JS(void, webToneQueued, (int frequency, double startMicros, double durationMicros),
      { kelparPage.toneQueued(frequency, startMicros, durationMicros); });

// Copies the saved file into the browser's storage and waits until the
// storage has it (or refused it: then the copy there stays as it was).
EM_ASYNC_JS(int, webKeepFile, (const char* name), {
    return await kelparPage.keepFile(UTF8ToString(name));
});

// --- the page's events --------------------------------------------------------

EM_BOOL onKey(int, const EmscriptenKeyboardEvent* event, void*) {
    if (!current) return EM_FALSE;
    KeyboardEventKeys keys;
    keys.key = event->key;
    keys.code = event->code;
    keys.ctrl = event->ctrlKey;
    keys.alt = event->altKey;
    keys.meta = event->metaKey;
    const std::vector<BiosKey> bios = keysFromKeyboardEvent(keys);
    for (const BiosKey& k : bios) current->keyDown(k);
    // The keys the game takes do nothing else in the page (Tab, F1, Backspace).
    return bios.empty() ? EM_FALSE : EM_TRUE;
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void*) {
    if (!current) return EM_FALSE;
    current->mouseAt(event->targetX, event->targetY);
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) current->mouseDown(event->button);
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
}

}  // namespace

WebBackend* openBackend() { return current; }

void WebBackend::open() {
    if (opened) return;
    startMillis = emscripten_get_now();
    startClock.hour = webStartClockPart(0);
    startClock.minute = webStartClockPart(1);
    startClock.second = webStartClockPart(2);
    startClock.hundredth = webStartClockPart(3);
    startClock.month = webStartClockPart(4);
    startClock.day = webStartClockPart(5);
    startClock.year = webStartClockPart(6);
    rgb.assign(static_cast<size_t>(ScreenWidth) * ScreenHeight * 3, 0);
    rgba.assign(static_cast<size_t>(ScreenWidth) * ScreenHeight * 4, 255);
    everShown = false;
    nextFrameMicros = 0;
    current = this;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, onKey);
    emscripten_set_mousemove_callback(Canvas, nullptr, EM_TRUE, onMouse);
    emscripten_set_mousedown_callback(Canvas, nullptr, EM_TRUE, onMouse);
    opened = true;
}

void WebBackend::close() {
    if (!opened) return;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousemove_callback(Canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousedown_callback(Canvas, nullptr, EM_TRUE, nullptr);
    if (current == this) current = nullptr;
    opened = false;
}

int64_t WebBackend::nowMicros() {
    return static_cast<int64_t>(std::floor((emscripten_get_now() - startMillis) * 1000.0));
}

// --- input ----------------------------------------------------------------------

void WebBackend::mouseAt(double cssX, double cssY) {
    // The canvas is the 4:3 picture itself, whatever size the page gives it.
    double width = 0, height = 0;
    emscripten_get_element_css_size(Canvas, &width, &height);
    if (width <= 0 || height <= 0) return;
    const int x = static_cast<int>(std::floor(cssX * ScreenWidth / width));
    const int y = static_cast<int>(std::floor(cssY * ScreenHeight / height));
    mouseMovedTo(std::clamp(x, 0, ScreenWidth - 1), std::clamp(y, 0, ScreenHeight - 1));
    // The pointer follows at once when a frame is due, even inside a long wait.
    presentIfDue();
}

void WebBackend::keyDown(const BiosKey& key) {
    pushKey(key.ascii, key.scan);
    webInputTaken(static_cast<double>(nowMicros()));
}

void WebBackend::mouseDown(int button) {
    if (button != 0 && button != 2) return;
    mouseButtonDown(button == 0 ? MouseButton::Left : MouseButton::Right);
    webInputTaken(static_cast<double>(nowMicros()));
}

// --- presenting -------------------------------------------------------------------

bool WebBackend::contentChanged() const {
    if (!everShown || screen().changes != shownChanges) return true;
    const bool pointer = pointerShown();
    if (pointer != shownPointer) return true;
    return pointer && (mouseState().x != shownX || mouseState().y != shownY);
}

void WebBackend::presentNow() {
    // The pointer goes onto the copy only; the page stays as drawn.
    const MouseState& mouse = mouseState();
    const bool pointer = pointerShown();
    renderVisible(rgb);
    const size_t pixels = static_cast<size_t>(ScreenWidth) * ScreenHeight;
    for (size_t i = 0; i < pixels; ++i) {
        rgba[i * 4] = rgb[i * 3];
        rgba[i * 4 + 1] = rgb[i * 3 + 1];
        rgba[i * 4 + 2] = rgb[i * 3 + 2];
    }
    if (pointer) drawPointer(rgba.data(), 4, mouse.x, mouse.y);
    webPresent(rgba.data());
    shownChanges = screen().changes;
    shownPointer = pointer;
    shownX = mouse.x;
    shownY = mouse.y;
    everShown = true;
    ++presents;
    nextFrameMicros = nowMicros() + FrameMicros;
}

void WebBackend::presentIfDue() {
    if (opened && contentChanged() && nowMicros() >= nextFrameMicros) presentNow();
}

// --- waits ------------------------------------------------------------------------

// Gives the page its turn for about `micros` (at least once, however short:
// the page's events and its drawing happen only then).  Browsers hold a
// timer that is set from a timer for at least 4 ms.
void WebBackend::sleepFor(int64_t micros) {
    emscripten_sleep(static_cast<unsigned>(std::max<int64_t>(0, (micros + 999) / 1000)));
}

// Gives the page its turn once, without a timer's delay.
EM_ASYNC_JS(void, webYield, (), {
    await new Promise((resolve) => {
        const channel = new MessageChannel();
        channel.port1.onmessage = resolve;
        channel.port2.postMessage(0);
    });
});

void WebBackend::waitUntil(int64_t untilMicros) {
    for (;;) {
        presentIfDue();
        const int64_t now = nowMicros();
        if (now >= untilMicros) return;
        int64_t wake = untilMicros;
        if (contentChanged())
            wake = std::min(wake, nextFrameMicros);   // the next frame shows it
        else if (pointerShown())
            wake = std::min(wake, now + FrameMicros);   // the pointer may move meanwhile
        // Timers wake late (whole milliseconds, 4 ms at least), and runs of
        // short waits (the tones of a sweep) would fall behind the clock
        // ticks: the last few milliseconds of a wait pass in quick turns.
        if (wake - now > TimerSlackMicros)
            sleepFor(wake - now - TimerSlackMicros);
        else
            webYield();
    }
}

void WebBackend::passPause(int64_t lastPassMicros) {
    // A pass may end a little late; it sleeps, and a late pass still lets
    // the page run.
    const int64_t until = lastPassMicros + PassMicros;
    sleepFor(std::max<int64_t>(until - nowMicros(), 0));
    presentIfDue();
}

void WebBackend::frameSync() {
    // The new page reaches the canvas at the next frame, and the call
    // returns once that frame has begun.
    waitUntil(nextFrameMicros);
    if (contentChanged()) presentNow();
}

// --- sound ------------------------------------------------------------------------

void WebBackend::queueTone(int frequency, int64_t startMicros, int64_t durationMicros,
                           double /*durationTicks*/) {
    webToneQueued(frequency, static_cast<double>(startMicros), static_cast<double>(durationMicros));
    if (synth) synth->push({frequency, startMicros, durationMicros});
}

void WebBackend::startAudio(int sampleRate, int bufferSamples) {
    if (synth || sampleRate <= 0 || bufferSamples <= 0) return;
    // Two buffers and a little behind the clock, as on the desktop.
    synth = std::make_unique<ToneSynth>(sampleRate, 2LL * bufferSamples + sampleRate / 200);
    audioBuffer.assign(static_cast<size_t>(bufferSamples), 0.0f);
}

float* WebBackend::renderAudio(int count) {
    if (!synth || count <= 0) return nullptr;
    if (audioBuffer.size() < static_cast<size_t>(count)) audioBuffer.resize(size_t(count));
    synth->render(audioBuffer.data(), count, nowMicros());
    return audioBuffer.data();
}

// --- files ------------------------------------------------------------------------

void WebBackend::fileReplaced(const char* name) { webKeepFile(name); }

}  // namespace platform::web

// --- what the page calls --------------------------------------------------------

extern "C" {

EMSCRIPTEN_KEEPALIVE void kelparWebStartAudio(int sampleRate, int bufferSamples) {
    if (auto* b = platform::web::openBackend()) b->startAudio(sampleRate, bufferSamples);
}

EMSCRIPTEN_KEEPALIVE float* kelparWebRenderAudio(int count) {
    auto* b = platform::web::openBackend();
    return b ? b->renderAudio(count) : nullptr;
}

EMSCRIPTEN_KEEPALIVE double kelparWebNow() {
    auto* b = platform::web::openBackend();
    return b ? static_cast<double>(b->nowMicros()) : -1;
}

// Where the mouse is (x * 1000 + y), for a test that replays the session.
EMSCRIPTEN_KEEPALIVE int kelparWebMouse() {
    return platform::mouseState().x * 1000 + platform::mouseState().y;
}

EMSCRIPTEN_KEEPALIVE double kelparWebPresents() {
    auto* b = platform::web::openBackend();
    return b ? static_cast<double>(b->presentCount()) : 0;
}

}
