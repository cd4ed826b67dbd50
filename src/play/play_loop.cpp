#include "play/play_loop.h"

namespace play {

// Not written yet.
PlayOutcome playLoop() { return PlayOutcome::Quit; }
void errorBeep() {}

}  // namespace play
