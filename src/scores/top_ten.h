// The top-ten table over the board area, the initials of a new entry and
// the play-again question.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace scores {

// The table, fresh from the file, until a click or a key; the playing
// screen comes back as it was and the level clock's tickTime is reset
// before and after.  The caller hides the pointer around it.
void showTopTen();

// The end of a game: the table, the entry of a qualifying score with its
// initials, the save, then " PLAY AGAIN ?".  True for yes (a new game),
// false for no (the program ends).
bool finishGame();

// What a game reached at its end, as its row of the top ten says it.
struct GameEnd {
    std::string initials;   // typed for the table; "???" when the score did not enter it
    int64_t score = 0;
    int level = 0;
};
// Told of every game's end once its initials are in, before the play-again
// question (the shared table's replays stop there); nobody by default.  The
// watcher may raise platform::QuitRequested to end the run.
void watchGameEnds(std::function<void(const GameEnd&)> watcher);

}  // namespace scores
