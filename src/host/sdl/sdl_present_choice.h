// Which way the window is drawn.  A graphics card does the two scaling
// steps for next to nothing; a GL that only emulates one in software
// (Mesa's llvmpipe under a virtual X display, a machine without a GPU)
// spends a large share of a core on them and a thread per core waiting.
// There the page is scaled on the CPU in one pass instead and handed to
// SDL's own software renderer, which only copies it into the window.
#pragma once

#include <string>

namespace platform::sdl {

enum class Presenter {
    Accelerated,   // SDL's accelerated renderer scales the page (render target, then linear)
    Cpu,           // scaled here, copied by SDL's software renderer
};

// Whether the host has a device a GL driver could draw on, found under the
// given device folder (/dev): DRM nodes, NVIDIA's, WSL's.  Unknown where the
// folder says nothing about it (hosts other than Linux).
enum class GpuDevices { Present, Absent, Unknown };
GpuDevices findGpuDevices(const std::string& deviceRoot = "/dev");

// A GL_RENDERER string that names a rasterizer running on the CPU.
bool isSoftwareRasterizer(const char* glRenderer);

// Before any renderer is made: Cpu when the user asked for the software
// renderer (SDL_RENDER_DRIVER), or when nothing was asked and there is no
// graphics device, so that no GL is ever loaded for nothing.
Presenter presenterBeforeRenderer(const char* requestedDriver, GpuDevices devices);

// Once SDL made its best renderer: Cpu when it is SDL's software one, or a
// GL renderer that turns out to be a software rasterizer and was not asked
// for by name.
Presenter presenterForRenderer(const char* requestedDriver, const char* rendererName,
                               const char* glRenderer);

}  // namespace platform::sdl
