// Without a display the game must say so instead of waiting unseen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/sdl/sdl_backend.h"

namespace {

TEST(SdlBackendWithoutDisplay, RefusesToRunUnseen) {
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::SdlBackend backend;
    EXPECT_FALSE(backend.open());
    EXPECT_FALSE(backend.error().empty());
}

}  // namespace
