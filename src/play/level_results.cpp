#include "play/level_results.h"

#include <string>

#include "board/board.h"
#include "board/status_panel.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/speaker.h"
#include "play/dialogs.h"
#include "play/message_strip.h"
#include "toolkit/waits.h"
#include "state/sound.h"
#include "state/state.h"
#include "state/game_text.h"
#include "resources/sprite_sheet.h"

namespace play {

using state::game;
using state::level;
using state::run;
using state::tone;
using state::toneRun;
using board::clearBoardArea;

namespace {

// The level that ends the game with the completion screen.
constexpr int LastLevel = 30;
// The first bonus threshold, and what it rises by after every bonus round.
constexpr double BonusThresholdStep = 2500;

// The rising run that greets a success.
void fanfare() { toneRun(100, 900, 50, 0.1); }

// The falling three tones of a failure.  Its two short pauses belong to it
// and go with its tones when the sound is off.
void fallingFigure() {
    if (run.soundOff) return;
    platform::playTone(200, 1);
    platform::waitTicks(1);
    platform::playTone(120, 1);
    platform::waitTicks(1);
    platform::playTone(75, 3);
}


void shadowed(const std::string& text, int x, int y, int colour, int shadow, int scale = 1) {
    state::drawShadowedText(text, x, y, colour, shadow, scale);
}

// The boat's cell outlined in yellow and back five times: it made it to the
// ending square.
void flashBoatCell() {
    const int x1 = board::colX[size_t(level.boatCol)];
    const int y1 = board::rowY[size_t(level.boatRow)];
    const int x2 = board::colX[size_t(level.boatCol + 1)] - 1;
    const int y2 = board::rowY[size_t(level.boatRow + 1)] - 1;
    for (int i = 0; i < 5; ++i) {
        platform::drawBox(x1, y1, x2, y2, 14, false);
        tone(300, 0.3);
        platform::waitTicks(2);
        platform::drawBox(x1, y1, x2, y2, 1, false);
        tone(500, 0.2);
        platform::waitTicks(2);
    }
    platform::waitTicks(5);
}

// The heading, the target, the score and the bonus points, one line at a time.
void showResultLines() {
    if (game.bonusRound == 0)
        shadowed("LEVEL" + board::numberText(game.level) + " OVER", 300, 114, run.colourPair14,
                 run.colourPair0, 2);
    else
        shadowed("BONUS LEVEL OVER", 249, 114, run.colourPair14, run.colourPair0, 2);
    platform::waitSeconds(1);

    clearBoardArea();
    shadowed("KELPAR RESULTS", 260, 30, run.colourPair14, run.colourPair0, 2);
    tone(150, 0.2);

    // A bonus round and the last level have no target; the bonus round still
    // keeps the beat of the line.
    if (game.level < LastLevel) {
        if (game.bonusRound == 0) {
            platform::waitTicks(6);
            shadowed("POINTS NEEDED TO CONTINUE : " + board::numberText(game.pointsNeeded), 260,
                     90, run.colourPair12, run.colourPair4);
        }
        tone(250, 0.2);
        platform::waitTicks(10);
    }

    shadowed("POINTS SCORED : " + board::numberText(game.score), 260, 120, run.colourPair12,
             run.colourPair4);
    tone(350, 0.2);
    platform::waitTicks(10);

    const std::string bonusText = game.bonusPoints > 0 ? board::numberText(game.bonusPoints) : "NONE";
    shadowed("BONUS POINTS SCORED : " + bonusText, 260, 150, run.colourPair12, run.colourPair4);
    tone(450, 0.2);
    platform::waitTicks(10);
}

// The bonus points join the score, shown large in the middle.
void addBonusPoints() {
    if (game.bonusPoints != 0) {
        shadowed("ADDING BONUS POINTS TO SCORE", 260, 190, run.colourPair15, run.colourPair0);
        shadowed(board::numberText(game.score), 352, 210, run.colourPair15, run.colourPair0, 2);
        toneRun(450, 650, 15, 0.2);
        platform::waitSeconds(2);
        platform::drawBox(350, 210, 570, 245, 1, true);
    }
    game.score += game.bonusPoints;
    shadowed(board::numberText(game.score), 352, 210, run.colourPair15, run.colourPair0, 2);
    tone(500, 0.5);
    platform::waitSeconds(1);
}

// A message under the score for two seconds, then drawn over in the
// background colour at both of its places.
void showEndSquareMessage(bool finished, const std::string& text, int x) {
    shadowed(text, x, 249, run.colourPair14, run.colourPair0);
    if (finished)
        fanfare();
    else
        fallingFigure();
    platform::waitSeconds(2);
    shadowed(text, x, 249, run.colourPair1, run.colourPair1);
}

// After the last level, on the cleared board: the congratulations, held
// until a key or a click.
void showCompletion() {
    shadowed("* CONGRATULATIONS *", 300, 40, run.colourPair15, run.colourPair0);
    shadowed("You have completed all thirty levels", 260, 70, run.colourPair14, run.colourPair0);
    shadowed("You may now consider yourself a ", 260, 140, run.colourPair14, run.colourPair0);
    shadowed("Master Skipper at Kelpar !", 260, 160, run.colourPair14, run.colourPair0);
    shadowed("< CLICK MOUSE TO CONTINUE >", 278, 250, run.colourPair9, run.colourPair0);
    for (int i = 0; i < 3; ++i) {
        fanfare();
        platform::waitTicks(3);
    }
    platform::waitSeconds(1);
    // Input given while the screen built up does not end it.
    toolkit::drainInput();
    toolkit::waitForKeyOrClick();
}

// "BONUS ROUND" falls in a light trail, and the results picture runs across
// leaving a strip of itself behind at every step.
void showBonusRoundGranted() {
    platform::waitSeconds(1);
    clearBoardArea();
    for (int y = 40; y <= 130; y += 10) state::drawGameText("BONUS ROUND", 300, y, run.colourPair9, 2);
    shadowed("BONUS ROUND", 300, 130, run.colourPair14, run.colourPair0, 2);
    for (int i = 0; i < 3; ++i) {
        toneRun(300, 700, 30, 0.1);
        platform::waitTicks(5);
    }
    for (int x = 260; x <= 530; x += 10) {
        platform::putBlock(x, 200, state::sprites.resultsPicture);
        platform::waitTicks(1);
    }
    game.bonusRound = 1;
    platform::waitTicks(3);
}

}  // namespace

bool showLevelResults() {
    platform::hideMouse();
    clearMessageStrip();
    if (game.endSquareState == state::EndSquareState::Reached) flashBoatCell();

    showResultLines();
    addBonusPoints();

    // The bonus points count towards the target.
    int qualified = game.score >= game.pointsNeeded ? 1 : 0;

    if (game.endSquareState != state::EndSquareState::None) {
        if (game.endSquareState == state::EndSquareState::ToReach) {
            // Missing a required ending square loses the level whatever the score.
            showEndSquareMessage(false, "BOAT DID NOT FINISH IN END SQUARE", 250);
            qualified = 0;
            game.bonusRound = 0;
        } else {
            showEndSquareMessage(true, "BOAT FINISHED IN END SQUARE !", 270);
        }
        platform::waitSeconds(1);
    }

    // A bonus round always leads on, and the next one needs 2500 more.
    if (game.bonusRound == 1) {
        game.bonusThreshold += BonusThresholdStep;
        game.bonusRound = 0;
        qualified = 1;
    }

    if (game.level >= LastLevel) {
        clearBoardArea();
        qualified = 0;
        game.bonusRound = 0;
        game.gameCompleted = 1;
        showCompletion();
    }

    if (qualified == 1) {
        shadowed("YOU HAVE QUALIFIED FOR LEVEL" + board::numberText(game.level + 1), 260, 249,
                 run.colourPair14, run.colourPair0);
        fanfare();
        if (game.score >= game.bonusThreshold) showBonusRoundGranted();
    }

    if (game.gameCompleted == 1) {
        game.gameCompleted = 0;
    } else if (qualified == 0) {
        shadowed("YOU DID NOT QUALIFY FOR LEVEL" + board::numberText(game.level + 1), 260, 249,
                 run.colourPair14, run.colourPair0);
        fallingFigure();
    }

    // The panel shows the score with the bonus in it and no bonus left.
    game.bonusPoints = 0;
    level.doublePoints = 0;
    game.score -= 8;
    board::scoreStep();
    platform::waitSeconds(2);

    if (qualified == 0) return false;

    game.bonusPoints = 0;
    // A bonus round just granted is played under the same number.
    if (game.bonusRound == 0) ++game.level;
    level.meterCount = 0;
    platform::putBlock(227, 284, state::sprites.meterEmptyBar);
    level.meterFull = 0;
    return true;
}

}  // namespace play
