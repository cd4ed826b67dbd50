#include "host/sdl/sdl_quiet.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdlib>

namespace platform::sdl {

namespace {

// ALSA's handler type: (file, line, function, error, format, ...).
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

bool set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

}  // namespace

void quietHostLibraries() {
    // The same library SDL opens by the same name, so the handler holds for
    // SDL's use of it too; the game does not link ALSA for this, and where
    // there is no ALSA there is nothing to silence.  The library stays open.
    if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL)) {
        auto setHandler =
            reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
        if (setHandler != nullptr) setHandler(&ignoreAlsaError);
    }

    // Wayland cannot connect without its runtime folder and says so; X11 (or
    // the console) is what remains.
    if (!set("SDL_VIDEODRIVER") && !set("XDG_RUNTIME_DIR"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, set("DISPLAY") ? "x11" : "kmsdrm,offscreen,dummy");
}

}  // namespace platform::sdl
