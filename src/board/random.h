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

// The same generator on a state of the caller's own, reseeding from the
// seconds since midnight it is given (platform::secondsSinceMidnight for the
// game's draws): the arithmetic the functions above run on randomState, for
// one who follows the game's draws from outside.
uint32_t nextState(uint32_t state);
uint32_t reseededState(uint32_t state, float secondsSinceMidnight);
// The draw of k from m that a state just reached gives.
int drawnFrom(uint32_t state, int m);
void shuffleNumbers(int n, std::vector<int>& table, uint32_t& state, float secondsSinceMidnight);

}  // namespace board
