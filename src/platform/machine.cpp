/*
 * Keeps the backend in use, resets the emulated devices together and shows fatal errors on the
 * text screen. The built-in NullBackend serves until setBackend installs another.
 */
#include "platform/machine.h"

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/speaker.h"

#include <cstdio>

namespace platform {

namespace {
NullBackend nullMachine;
Backend* currentBackend = &nullMachine;
}  // namespace

void NullBackend::waitUntil(int64_t untilMicros) {
    // A moment already past leaves the clock alone, so time never runs backwards.
    if (untilMicros > now) now = untilMicros;
}

// Null brings back the built-in backend, so backend() has an object to return.
void setBackend(Backend* b) { currentBackend = b ? b : &nullMachine; }
Backend& backend() { return *currentBackend; }

void resetMachine() {
    resetScreenState();
    resetInputState();
    resetClockState();
    resetSpeakerState();
}

void restoreTextScreen() {
    resetPalette();
    setTextMode();
    setTextColour(7, 0);
    clearScreen();
}

void showFatalError(const std::string& message) {
    std::fprintf(stderr, "kelpar: %s\n", message.c_str());
    restoreTextScreen();
    locateText(10, 10);
    printText(message);
    locateText(12, 10);
    printText("Press any key.");
    // Keys pressed earlier must not dismiss the message unread.
    flushKeys();
    waitKey();
    clearScreen();
}

void fatalError(const std::string& message) {
    showFatalError(message);
    throw QuitRequested{1};
}

}  // namespace platform
