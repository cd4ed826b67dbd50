#include "shell/game_state.h"

namespace shell {

GameState game;
PlayState play;

}  // namespace shell
