// The value fields and the level label under the board.
#pragma once

#include <string>

namespace board {

// A number as the screens show it: a leading space (or the minus sign),
// then the digits, without a decimal point for a whole number.
std::string numberText(double n);

void scoreStep();          // one move's points, then the bonus and score fields
void showPointsNeeded();   // the level's target; bonus points cleared
void showLevelLabel();     // "LEVEL: n" or "BONUS"

}  // namespace board
