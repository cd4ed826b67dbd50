// The desktop's keys as they come when held: SDL repeats a held key, and a
// held F2 switches the keyboard pointer once, not on and off again.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "platform/backend.h"
#include "platform/input.h"
#include "platform/machine.h"
#include "host/key_pointer.h"
#include "host/sdl/sdl_backend.h"
#include "sdl_events.h"

namespace {

TEST(HeldKeys, AHeldF2SwitchesThePointerOnce) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    platform::resetMachine();
    platform::SdlBackend backend;
    ASSERT_TRUE(backend.open()) << backend.error();
    platform::setBackend(&backend);
    const std::string on = std::string("KELPAR - ") + platform::KeyPointer::hint();
    std::string titles;
    SDL_Event f2 = sdl_events::keyDown(SDLK_F2, SDL_SCANCODE_F2);
    f2.key.windowID = SDL_GetWindowID(backend.window());
    // Pressed, then held (three repeats), then pressed again.
    for (const int repeat : {0, 1, 1, 1, 0}) {
        f2.key.repeat = Uint8(repeat);
        ASSERT_EQ(SDL_PushEvent(&f2), 1) << SDL_GetError();
        // (A machine behind the wall clock, as on a busy computer, ends its
        // steps at once and takes the events when it has caught up: the
        // passes go on until SDL's queue is empty, then enter the key.)
        for (int pass = 0; pass < 5000 && SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT,
                                                          SDL_LASTEVENT) > 0;
             ++pass)
            backend.waitUntil(backend.nowMicros() + platform::PassMicros);
        for (int pass = 0; pass < 3; ++pass) backend.waitUntil(backend.nowMicros() + platform::PassMicros);
        titles += SDL_GetWindowTitle(backend.window()) == on ? '1' : '0';
    }
    platform::setBackend(nullptr);
    backend.close();
    EXPECT_EQ(titles, "11110");
}

}  // namespace
