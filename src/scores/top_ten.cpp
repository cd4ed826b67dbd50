#include "scores/top_ten.h"

namespace scores {

// Not written yet.
void showTopTen() {}
bool finishGame() { return false; }

}  // namespace scores
