// The level clock: the eight-segment countdown dial and the move tick, both
// paced by the seconds of the time of day.
#pragma once

#include <string>

namespace play {

// The elapsed time from startTime to nowTime ("hh:mm:ss" each) modulo one
// day, written into characters 1..8 of `result`; "ERROR" into its first five
// characters when any of the three is shorter than 8 characters.
void timeDifference(const std::string& startTime, const std::string& nowTime,
                    std::string& result);

// The tick test of a pass: nowTime = time of day, elapsedTime from tickTime,
// and the ones digit of its seconds.
int elapsedSecondsDigit();

// A countdown (re)starts with `segments` already counted (0 at level start,
// 4 after a whirlpool, 6 after a sea refill): the dial drawn empty,
// boatMoving = 0, tickTime = time of day.
void startCountdown(int segments);

// One segment of the countdown; the eighth sets the boat sailing.
void countdownStep();

}  // namespace play
