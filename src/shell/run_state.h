// Values made at start-up that last for the whole run.
#pragma once

#include <array>
#include <cstdint>

#include "toolkit/font_file.h"

namespace shell {

struct RunState {
    // The colour arguments of the text routines: foreground and background
    // equal, made once at start-up.
    int colourPair4 = 0, colourPair0 = 0, colourPair1 = 0, colourPair15 = 0;
    int colourPair14 = 0, colourPair9 = 0, colourPair7 = 0, colourPair12 = 0;
    int mouseButtons = 0;   // result of the mouse reset; never tested
    // Display start addresses of page 0 and page 1.
    std::array<uint32_t, 2> pageStart{0, 0};

    // The game's font, loaded once.
    toolkit::FontStore fontStore;
    int fontId = 0;
    int fontStatus = 0;

    // The boat facts: elements 1..33 a shuffled order, and how many have
    // been shown (it keeps counting across games).
    std::array<int, 34> factOrder{};
    int factIndex = 0;

    int soundOff = 0;     // flipped only by the sound switch
    int freshStart = 0;   // 1 until the first level of the run has started
    int firstRun = 0;     // the score file was made at this start
};

extern RunState run;

}  // namespace shell
