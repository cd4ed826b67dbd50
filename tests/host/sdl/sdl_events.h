// SDL events as a player's keyboard and mouse make them, and a plan of them
// put into SDL's queue from another thread at wall-clock moments, wherever
// in the game's steps they happen to fall.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace sdl_events {

inline SDL_Event keyDown(SDL_Keycode sym, SDL_Scancode scan) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scan;
    return e;
}

inline SDL_Event text(const char* t) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", t);
    return e;
}

inline SDL_Event click(int x, int y, Uint8 button) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = button;
    e.button.state = SDL_PRESSED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return e;
}

inline SDL_Event motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

struct Timed {
    int millis;   // after the plan starts
    SDL_Event event;
};

// Starts a thread that pushes each event of `plan` at its moment, addressed
// to `window` (a quit to none); join it once the program has ended.
inline std::thread play(const std::vector<Timed>& plan, Uint32 window) {
    return std::thread([plan, window] {
        const auto start = std::chrono::steady_clock::now();
        for (Timed step : plan) {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(step.millis));
            // The window's id stands at the same place in every event but
            // the text's.
            step.event.key.windowID = step.event.type == SDL_QUIT ? 0 : window;
            if (step.event.type == SDL_TEXTINPUT) step.event.text.windowID = window;
            SDL_PushEvent(&step.event);
        }
    });
}

}  // namespace sdl_events
