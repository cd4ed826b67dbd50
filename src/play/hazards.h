// What changes a level while it is played: the whirlpool's swallow and
// move, double points, the sea refill, the other boats and the renewing
// tiles.  (The whirlpool's first placement is in whirlpool.h.)
#pragma once

namespace play {

// The boat stands on the whirlpool cell: the spin and the whirlpool's end.
void swallowBoat();
// The whirlpool appears on a new cell off its old row and column.
void moveWhirlpool();
// After a successful step: the whirlpool picture back once the boat is off it.
void redrawWhirlpool();
// "DOUBLE POINTS !" in the message strip.
void showDoublePoints();
// The meter's reward, during a step across an edge: a rock, fresh tiles on
// all open water, 25 bonus points and a short countdown.
void refillSea();
// When a countdown completes: every other boat's cell becomes a plain tile.
void replaceOtherBoats();
// Every renewing-bonus tile drawn again with its code 18; renewState None.
void restoreRenewingTiles();

}  // namespace play
