// The message strip above the board, where "DOUBLE POINTS !" and
// " WHIRLPOOL !" appear.
#pragma once

#include <string>

namespace play {

// Puts headerStrip back at (350, 2), wiping any message.
void clearMessageStrip();
// A message in yellow, scale 1, at (350, 2), without a shadow.
void showMessage(const std::string& text);

}  // namespace play
