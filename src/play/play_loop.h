// The play loop: passes of idle animation, one input poll, the level clock
// and at most one click, until the level is over or the player quits.
#pragma once

#include <vector>

#include "platform/input.h"

namespace play {

enum class PlayOutcome { LevelOver, Quit };

PlayOutcome playLoop();

// One pass of the loop; the loop runs them until one ends the level or the
// program.
enum class PassResult { Continue, LevelOver, Quit };
PassResult playPass();

// Where the keyboard pointer stops: the centre of every cell of the sea
// and of every panel button.
std::vector<platform::PointerStop> keyboardPointerStops();

// 200 Hz for 0.3 tick, unless the sound is off.
void errorBeep();

}  // namespace play
