// Values made at start-up that last for the whole run.
#pragma once

#include <array>
#include <cstdint>

namespace shell {

struct RunState {
    // The colour arguments of the text routines: foreground and background
    // equal, made once at start-up.
    int colourPair4 = 0, colourPair0 = 0, colourPair1 = 0, colourPair15 = 0;
    int colourPair14 = 0, colourPair9 = 0, colourPair7 = 0, colourPair12 = 0;
    int mouseButtons = 0;   // result of the mouse reset; never tested
    // Display start addresses of page 0 and page 1.
    std::array<uint32_t, 2> pageStart{0, 0};
};

extern RunState run;

}  // namespace shell
