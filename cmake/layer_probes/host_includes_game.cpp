// Built against the shared host parts: the game lies beyond them, so this
// include must not be found.
#include "state/state.h"

int layerProbe() { return state::game.level; }
