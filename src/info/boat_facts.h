// The boat fact before every level: a window over the new playing screen
// with the next of the 33 facts, until the player clicks or presses a key.
#pragma once

namespace info {

inline constexpr const char* FactsFileName = "KELPAR.OV7";
constexpr int FactCount = 33;
constexpr int FactLines = 4;

void showBoatFacts();

}  // namespace info
