#include "play/hazards.h"

namespace play {

// Not written yet.
void swallowBoat() {}
void moveWhirlpool() {}
void redrawWhirlpool() {}
void showDoublePoints() {}
void refillSea() {}
void replaceOtherBoats() {}
void restoreRenewingTiles() {}

}  // namespace play
