#include "play/boat.h"

namespace play {

// Not written yet.
void moveBoat() {}
void applyTileEffect(int, StepVariant) {}

}  // namespace play
