/*
 * Both waits are loops over platform::pollInput, one of fixed length, the other ending on input.
 */
#include "toolkit/waits.h"

#include "platform/input.h"

namespace toolkit {

void drainInput() {
    int keyAscii, keyScan, leftPresses, rightPresses;
    for (int i = 0; i < 10; ++i) platform::pollInput(keyAscii, keyScan, leftPresses, rightPresses);
}

void waitForKeyOrClick() {
    int keyAscii = 0, keyScan = 0, leftPresses = 0, rightPresses = 0;
    // A key already waiting ends the loop on its first poll, unless drainInput has dropped it
    // before.
    do {
        platform::pollInput(keyAscii, keyScan, leftPresses, rightPresses);
    } while (keyAscii == 0 && keyScan == 0 && leftPresses == 0 && rightPresses == 0);
}

}  // namespace toolkit
