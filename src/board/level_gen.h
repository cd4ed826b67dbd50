// A fresh random sea for every level and bonus round.
#pragma once

namespace board {

// Fills and draws the whole board for state::game.level and
// state::game.bonusRound: tiles, rocks, other boats, bonuses, penalty,
// ending square, renewing bonuses and the boat's cell and heading.
void generateLevel();

}  // namespace board
