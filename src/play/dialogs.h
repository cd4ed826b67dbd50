// The short interruptions of play, and what their waits share.
#pragma once

namespace play {

// The sound switch: tones off or on, the new setting shown for a second
// that the level clock does not see.
void toggleSound();
// The board hidden under "GAME PAUSED" until a key or a click.
void pauseGame();
// " QUIT GAME ?": true for yes (the program ends), false for no (play goes
// on at the start of a pass, the time spent here not counted).
bool confirmQuit();

}  // namespace play
