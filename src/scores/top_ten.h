// The top-ten table over the board area, the initials of a new entry and
// the play-again question.
#pragma once

namespace scores {

// The table, fresh from the file, until a click or a key; the playing
// screen comes back as it was and the level clock's tickTime is reset
// before and after.  The caller hides the pointer around it.
void showTopTen();

// The end of a game: the table, the entry of a qualifying score with its
// initials, the save, then " PLAY AGAIN ?".  True for yes (a new game),
// false for no (the program ends).
bool finishGame();

}  // namespace scores
