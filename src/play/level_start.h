// The start of a level: the new board drawn behind the old screen, the
// meter, the whirlpool and the panel, then the boats presented.
#pragma once

namespace play {

void startLevel();

// Called as every level begins, before its board is dealt (null: nothing).
// The program may set it: the page's film runs fast up to the next level.
void setLevelStartHook(void (*hook)());

}  // namespace play
