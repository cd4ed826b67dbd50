/*
 * Keeps the running score and the level's target in the shared game state and redraws their
 * fields, with numberText turning each value into text.
 */
#include "board/status_panel.h"

#include <cmath>
#include <cstdio>

#include "platform/screen.h"
#include "state/state.h"
#include "state/game_text.h"

namespace board {

using state::game;
using state::run;

// The digits come from the absolute value and the sign is put in front, so 12 gives " 12" and -12
// gives "-12". Whole numbers from 1e18 up take the %.15g form, which keeps the text well inside
// the buffer.
std::string numberText(double n) {
    char digits[64];
    if (std::isnan(n)) return " 0";
    if (n == std::floor(n) && std::fabs(n) < 1e18)
        std::snprintf(digits, sizeof digits, "%.0f", std::fabs(n));
    else
        std::snprintf(digits, sizeof digits, "%.15g", std::fabs(n));
    return std::string(n < 0 ? "-" : " ") + digits;
}

namespace {

// A value field: its box cleared, then the text 4 pixels left of the box.
void showField(int boxY, int boxColour, const std::string& text) {
    platform::drawBox(558, boxY, 608, boxY + 11, boxColour, true);
    state::drawGameText(text, 554, boxY - 3, run.colourPair0);
}

}  // namespace

// A move earns 8 points, or 16 with double points. The floor at zero comes after the addition: a
// score of -50 becomes -42, then 0.
void scoreStep() {
    game.score += 8;
    if (state::level.doublePoints == 1) game.score += 8;
    if (game.score < 0) game.score = 0;
    showField(315, 9, numberText(game.bonusPoints));
    showField(330, 9, numberText(game.score));
}

// The target builds on the score at the time of the call: level 3 with 500 points gives 90 + 500 +
// 250 = 840. It is stored even when the field reads NONE. The cleared bonus points show only at
// the next scoreStep.
void showPointsNeeded() {
    game.pointsNeeded = 30.0 * game.level + game.score + 250;
    game.bonusPoints = 0;
    const bool none = game.bonusRound != 0 || game.level >= 30;
    showField(300, 12, none ? " NONE" : numberText(game.pointsNeeded));
}

void showLevelLabel() {
    platform::drawBox(519, 283, 607, 294, 15, true);
    if (game.bonusRound == 0)
        state::drawShadowedText("LEVEL:" + numberText(game.level), 521, 279, run.colourPair1,
                                run.colourPair9);
    else
        state::drawShadowedText("BONUS", 534, 279, run.colourPair1, run.colourPair9);
}

}  // namespace board
