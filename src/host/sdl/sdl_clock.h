// The desktop's monotonic clock in microseconds since a start count.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace platform::sdl {

inline int64_t microsSince(uint64_t startCounter) {
    static const uint64_t frequency = SDL_GetPerformanceFrequency();
    const uint64_t counts = SDL_GetPerformanceCounter() - startCounter;
    return static_cast<int64_t>(counts / frequency * 1000000 +
                                counts % frequency * 1000000 / frequency);
}

}  // namespace platform::sdl
