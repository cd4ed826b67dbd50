#include "play/level_results.h"

namespace play {

// Not written yet.
bool showLevelResults() { return false; }

}  // namespace play
