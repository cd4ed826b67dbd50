// Without a display the game must say so instead of waiting unseen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "host/sdl/sdl_backend.h"
#include "support/scoped_variable.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

TEST(SdlBackendWithoutDisplay, RefusesToRunUnseen) {
    testsupport::ScopedVariable driver("SDL_VIDEODRIVER", std::nullopt), x11("DISPLAY", std::nullopt),
        wayland("WAYLAND_DISPLAY", std::nullopt);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::SdlBackend backend;
    EXPECT_FALSE(backend.open());
    EXPECT_FALSE(backend.error().empty());
}

// A display named but not served (a server gone away) is called that, not
// by the name of the driver that failed.
TEST(SdlBackendWithoutDisplay, NamesADisplayThatDoesNotAnswer) {
    testsupport::ScopedVariable driver("SDL_VIDEODRIVER", std::nullopt), x11("DISPLAY", std::nullopt),
        wayland("WAYLAND_DISPLAY", std::nullopt);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("DISPLAY", ":4093", 1);
    platform::SdlBackend backend;
#ifdef __SANITIZE_ADDRESS__
    // SDL's failed start leaves libdbus a buffer that only dbus_shutdown frees.
    __lsan_disable();
#endif
    EXPECT_FALSE(backend.open());
#ifdef __SANITIZE_ADDRESS__
    __lsan_enable();
#endif
    EXPECT_EQ(backend.error(), "the display DISPLAY=:4093 does not answer");
}

}  // namespace
