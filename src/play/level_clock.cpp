#include "play/level_clock.h"

namespace play {

// Not written yet.
void timeDifference(const std::string&, const std::string&, std::string&) {}
int elapsedSecondsDigit() { return 0; }
void startCountdown(int) {}
void countdownStep() {}

}  // namespace play
