#include "platform/machine.h"

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/speaker.h"

#include <cstdio>

namespace platform {

namespace {
Backend* currentBackend = nullptr;
}

void setBackend(Backend* b) { currentBackend = b; }
bool hasBackend() { return currentBackend != nullptr; }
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

void fatalError(const std::string& message) {
    std::fprintf(stderr, "kelpar: %s\n", message.c_str());
    restoreTextScreen();
    locateText(10, 10);
    printText(message);
    locateText(12, 10);
    printText("Press any key.");
    flushKeys();
    waitKey();
    clearScreen();
    throw ProgramEnded{1};
}

}  // namespace platform
