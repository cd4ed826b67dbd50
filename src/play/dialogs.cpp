#include "play/dialogs.h"

#include "platform/input.h"

namespace play {

void drainInput() {
    int keyAscii, keyScan, leftPresses, rightPresses;
    for (int i = 0; i < 10; ++i) platform::pollInput(0, keyAscii, keyScan, leftPresses, rightPresses);
}

void waitForKeyOrClick() {
    int keyAscii = 0, keyScan = 0, leftPresses = 0, rightPresses = 0;
    do {
        platform::pollInput(0, keyAscii, keyScan, leftPresses, rightPresses);
    } while (keyAscii == 0 && keyScan == 0 && leftPresses == 0 && rightPresses == 0);
}

}  // namespace play

namespace play {

// Not written yet.
void toggleSound() {}
void pauseGame() {}
bool confirmQuit() { return true; }

}  // namespace play
