// The flow of a run: start-up, then games of levels, then the exit.  Each
// state is a step that does its work and returns the state that follows.
#pragma once

namespace shell {

// The last two end the run: Exit is the normal exit (the text screen
// restored, status 0); Failed leaves with status 1 (the missing-files screen
// has had its key, or a damaged data file has been reported).
enum class FlowState {
    StartUp, NewGame, LevelStart, Play, Results, EndOfGame, Exit, Failed
};

// Runs the states from start-up until the program ends; returns the
// program's exit status.
int runGameFlow();

// Resets the state of a game; the first level follows.
FlowState newGame();

// What the flow tells the program of its games: one begins (its first level
// follows), or one is over (its top ten follows, or QUIT was answered yes).
// The desktop and the page keep the game in progress between the two.
enum class GameMoment { Begins, Over };
void setGameMomentHook(void (*hook)(GameMoment));

}  // namespace shell
