// The host libraries kept off the terminal: in normal use nothing but the
// game's own words reaches standard error.
#pragma once

namespace platform::sdl {

// Before SDL starts: ALSA's error printer is silenced (SDL tries ALSA for
// sound, and on a machine without a sound card ALSA explains at length),
// and without a runtime folder the video driver that needs one (Wayland,
// which then complains) is not tried unless the user asks for it.
void quietHostLibraries();

}  // namespace platform::sdl
