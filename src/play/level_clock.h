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

// The tick test of a pass: the ones digit of the elapsed seconds from
// tickTime to the time of day, as timeDifference would write it.
int elapsedSecondsDigit();

// That digit from tickTime (at least 8 characters) to the time of day
// `nowSeconds` (timeOfDaySeconds: 0..86400), from numbers alone.
int elapsedOnesDigit(const std::string& tickTime, int nowSeconds);

// A countdown (re)starts with `segments` already counted (0 at level start,
// 4 after a whirlpool, 6 after a sea refill): the dial drawn empty,
// the boat waiting, tickTime = time of day.
void startCountdown(int segments);

// One segment of the countdown; the eighth sets the boat sailing.
void countdownStep();

}  // namespace play
