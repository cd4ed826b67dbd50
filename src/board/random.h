// The program's one random generator (24 bits) and the NUMBERS shuffle.
// Every random draw of the program goes through them.
#pragma once

#include <cstdint>
#include <vector>

#include "state/state.h"

namespace board {

using state::randomState;   // 327680 at program start

// Advances the state and returns it / 2^24: a value in [0, 1).
double nextRandom();
// Mixes the time of day into bits 8..23 of the state; bits 0..7 stay.
void reseedFromClock();
// Makes `table` hold elements 1..n (element 0 unused) with a permutation
// of 1..n.
void shuffleNumbers(int n, std::vector<int>& table);

// Draws k from m: the integer part of nextRandom() * m, reseeded first when asked.
int drawFrom(int m, bool reseeded);

}  // namespace board
