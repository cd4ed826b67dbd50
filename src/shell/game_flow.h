// The flow of a run: start-up, then games of levels, then the exit.  Each
// state is a step that does its work and returns the state that follows.
#pragma once

namespace shell {

enum class FlowState { StartUp, NewGame, LevelStart, Play, Results, EndOfGame, Exit };

// Runs the states from start-up until the program ends (the exit and the
// missing-files screen end it by raising platform::ProgramEnded).
void runGameFlow();

// Resets the state of a game; the first level follows.
FlowState newGame();

}  // namespace shell
