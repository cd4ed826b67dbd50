// The cost of one present on the desktop backend under SDL's offscreen
// video driver (or the one SDL_VIDEODRIVER names): the visible page through
// the palette with the pointer on it, converted, scaled and shown.  CPU time
// is the whole process's, so that a GL rasterizer's own threads count too;
// the label names the renderer (SDL_RENDER_DRIVER=opengl measures the GL
// path where the software one would be chosen).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/backend.h"
#include "platform/input.h"
#include "platform/machine.h"
#include "platform/screen.h"
#include "host/sdl/sdl_backend.h"

namespace {

// Opens the backend on a window of the given size, a picture on the page
// and the pointer shown over it.
bool openWithPicture(platform::SdlBackend& backend, benchmark::State& state, int w, int h) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    platform::resetMachine();
    if (!backend.open()) {
        state.SkipWithError(backend.error().c_str());
        return false;
    }
    platform::setBackend(&backend);
    SDL_SetWindowSize(backend.window(), w, h);
    platform::setGraphicsMode();
    for (int i = 0; i < 16; ++i) platform::drawBox(i * 40, 0, i * 40 + 39, 349, i, true);
    int buttons = 0;
    platform::resetMouse(buttons);
    platform::showMouse();
    platform::mouseMovedTo(300, 150);
    backend.presentNow();
    state.SetLabel(backend.rendererName());
    return true;
}

void closeBackend(platform::SdlBackend& backend) {
    platform::setBackend(nullptr);
    backend.close();
}

// A page changed in every pixel (a new palette): renderVisible, finding
// what changed, the pointer, conversion, upload and drawing.
void BM_PresentChangedPage(benchmark::State& state) {
    platform::SdlBackend backend;
    if (!openWithPicture(backend, state, static_cast<int>(state.range(0)),
                         static_cast<int>(state.range(1))))
        return;
    int shift = 0;
    for (auto _ : state) {
        shift = (shift + 1) & 3;
        for (int i = 0; i < 16; ++i) platform::setPaletteEntry(i, (i * 4 + shift) & 63);
        backend.presentNow();
    }
    closeBackend(backend);
}
BENCHMARK(BM_PresentChangedPage)
    ->Args({640, 480})
    ->Args({1280, 960})
    ->Args({1000, 700})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

// A hand on the mouse: the pointer one pixel on, the page as it was.
void BM_PresentPointerMove(benchmark::State& state) {
    platform::SdlBackend backend;
    if (!openWithPicture(backend, state, 1280, 960)) return;
    int x = 0;
    for (auto _ : state) {
        x = (x + 1) % 200;
        platform::mouseMovedTo(200 + x, 150);
        backend.presentNow();
    }
    closeBackend(backend);
}
BENCHMARK(BM_PresentPointerMove)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// Only the window needs drawing again (a resize, an expose): no upload.
void BM_PresentUnchangedPage(benchmark::State& state) {
    platform::SdlBackend backend;
    if (!openWithPicture(backend, state, 1280, 960)) return;
    for (auto _ : state) backend.presentWhole();
    closeBackend(backend);
}
BENCHMARK(BM_PresentUnchangedPage)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// A poll that finds nothing to do: the cost of every idle pass.
void BM_PumpEventsIdle(benchmark::State& state) {
    platform::SdlBackend backend;
    if (!openWithPicture(backend, state, 1280, 960)) return;
    for (auto _ : state) backend.pumpEvents();
    closeBackend(backend);
}
BENCHMARK(BM_PumpEventsIdle);

}  // namespace
