// Built against the board layer only: the state lies below it, so this
// include is found (the control case of the upward probe).
#include "board/board.h"
#include "state/state.h"

int layerProbe() { return board::colX[1] + state::game.level; }
