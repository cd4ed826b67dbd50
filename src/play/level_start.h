// The start of a level: the new board drawn behind the old screen, the
// meter, the whirlpool and the panel, then the boats presented.
#pragma once

namespace play {

void startLevel();

}  // namespace play
