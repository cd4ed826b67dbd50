// Without a display the game must say so instead of waiting unseen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/sdl/sdl_backend.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Takes a variable out of the environment for the life of the object.
class WithoutVariable {
public:
    explicit WithoutVariable(const char* name) : name(name) {
        if (const char* value = std::getenv(name)) saved = value, had = true;
        unsetenv(name);
    }
    ~WithoutVariable() {
        if (had)
            setenv(name, saved.c_str(), 1);
        else
            unsetenv(name);
    }

private:
    const char* name;
    std::string saved;
    bool had = false;
};

TEST(SdlBackendWithoutDisplay, RefusesToRunUnseen) {
    WithoutVariable driver("SDL_VIDEODRIVER"), x11("DISPLAY"), wayland("WAYLAND_DISPLAY");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::SdlBackend backend;
    EXPECT_FALSE(backend.open());
    EXPECT_FALSE(backend.error().empty());
}

// A display named but not served (a server gone away) is called that, not
// by the name of the driver that failed.
TEST(SdlBackendWithoutDisplay, NamesADisplayThatDoesNotAnswer) {
    WithoutVariable driver("SDL_VIDEODRIVER"), x11("DISPLAY"), wayland("WAYLAND_DISPLAY");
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
