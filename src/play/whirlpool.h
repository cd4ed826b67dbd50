// The whirlpool: one per level; it swallows the boat and moves elsewhere.
#pragma once

namespace play {

void placeWhirlpool();

}  // namespace play
