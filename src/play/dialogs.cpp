#include "play/dialogs.h"

#include "board/board.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/speaker.h"
#include "toolkit/waits.h"
#include "state/sound.h"
#include "state/state.h"
#include "state/game_text.h"

namespace play {

using state::level;
using state::run;

namespace {

void dialogText(const std::string& text, int x, int y, int colourPair) {
    state::drawShadowedText(text, x, y, colourPair, run.colourPair0, 2);
}

}  // namespace

// The second spent on the message is taken back from the time of day, so
// the level clock never sees it.  Only the program's own clock is set back.
void toggleSound() {
    platform::hideMouse();
    const std::string savedTime = platform::timeOfDay();
    platform::copyPage(0, 1);
    run.soundOff = run.soundOff == 0 ? 1 : 0;
    const std::string soundWord = run.soundOff ? "OFF" : "ON";
    dialogText(" SOUND IS " + soundWord, 290, 130, run.colourPair14);
    state::tone(300, 0.5);
    platform::waitSeconds(1);
    platform::copyPage(1, 0);
    platform::showMouse();
    platform::setTimeOfDay(savedTime);
}

void pauseGame() {
    platform::hideMouse();
    const std::string savedTime = level.tickTime;
    platform::copyPage(0, 1);
    board::clearBoardArea();
    dialogText("GAME PAUSED", 300, 130, run.colourPair14);
    state::tone(300, 0.5);
    toolkit::drainInput();
    toolkit::waitForKeyOrClick();
    platform::copyPage(1, 0);
    platform::showMouse();
    toolkit::drainInput();
    level.tickTime = savedTime;
}

bool confirmQuit() {
    const std::string savedTime = level.tickTime;
    platform::hideMouse();
    platform::copyPage(0, 1);
    board::clearBoardArea();
    platform::drawBox(276, 56, 562, 241, 9, true);
    platform::drawBox(276, 56, 562, 241, 0, false);
    dialogText(" QUIT GAME ?", 294, 100, run.colourPair4);
    dialogText(" <Y>ES   <N>O", 294, 140, run.colourPair14);
    state::drawGameText("Lft Button      Rgt Button", 308, 175, run.colourPair15);
    state::tone(500, 0.3);
    toolkit::drainInput();

    // The right button means no, the left yes; then the letters.
    bool yes = false;
    for (;;) {
        int keyAscii = 0, keyScan = 0, leftPresses = 0, rightPresses = 0;
        platform::pollInput(keyAscii, keyScan, leftPresses, rightPresses);
        if (rightPresses != 0) break;
        if (leftPresses != 0) { yes = true; break; }
        if (keyAscii == 'n' || keyAscii == 'N') break;
        if (keyAscii == 'y' || keyAscii == 'Y') { yes = true; break; }
    }
    if (yes) return true;   // the game in progress is abandoned
    platform::copyPage(1, 0);
    platform::showMouse();
    level.tickTime = savedTime;
    level.whirlBlinkCount = 0;
    return false;
}

}  // namespace play
