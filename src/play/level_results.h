// The end of a level: the results over the board area, the bonus points
// added, qualification, bonus rounds and the completion screen.
#pragma once

namespace play {

// True when the game goes on (the next level or a bonus round is set up in
// the game state, the meter reset); false when the game is over.
bool showLevelResults();

}  // namespace play
