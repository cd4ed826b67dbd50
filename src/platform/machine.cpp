#include "platform/machine.h"

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/speaker.h"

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

}  // namespace platform
