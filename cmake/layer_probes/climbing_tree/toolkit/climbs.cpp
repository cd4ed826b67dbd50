// A game layer that includes a backend: the include scan must name it.
#include "platform/screen.h"
#include "host/sdl/sdl_video.h"
