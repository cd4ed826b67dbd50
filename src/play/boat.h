// One step of the sailing boat: the cell ahead, the turn or the sinking,
// the wrap across the board's edges, and the points of the step.
#pragma once

namespace play {

// A special tile is entered by a step inside the board or across an edge;
// the two score a little differently.
enum class StepVariant { Within, Across };

// One step on a move tick of the level clock; sets game.levelOver when the
// boat sinks.
void moveBoat();
// The effect of entering a straight-through special tile (13, 14, 15, 18);
// other codes do nothing.
void applyTileEffect(int code, StepVariant variant);

}  // namespace play
