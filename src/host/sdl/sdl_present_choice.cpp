/*
 * Decides in two steps whether the page is scaled on the CPU or by an accelerated renderer. Before
 * a renderer exists, the requested driver and the device nodes found can already settle on the
 * CPU. Once one exists, its own name and its GL string are weighed too. The functions share no
 * state, and names are compared without regard to case.
 */
#include "host/sdl/sdl_present_choice.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>

namespace platform::sdl {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool empty(const char* text) { return text == nullptr || *text == '\0'; }

// Only `text` is lowered, so `name` must be given in lower case.
bool named(const char* text, std::string_view name) { return !empty(text) && lower(text) == name; }

}  // namespace

GpuDevices findGpuDevices(const std::string& deviceRoot) {
#ifdef __linux__
    namespace fs = std::filesystem;
    // Taking an error code, the lookups below report a missing folder here instead of throwing.
    std::error_code error;
    const fs::path root(deviceRoot);
    // A DRM card or render node, NVIDIA's control device, WSL's GPU bridge.
    for (const char* device : {"nvidiactl", "nvidia0", "dxg"})
        if (fs::exists(root / device, error)) return GpuDevices::Present;
    fs::directory_iterator it(root / "dri", error);
    if (!error) {
        for (const fs::directory_entry& entry : it) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0)
                return GpuDevices::Present;
        }
    }
    // No device folder at all says nothing.
    return fs::is_directory(root, error) ? GpuDevices::Absent : GpuDevices::Unknown;
#else
    (void)deviceRoot;
    return GpuDevices::Unknown;
#endif
}

bool isSoftwareRasterizer(const char* glRenderer) {
    if (empty(glRenderer)) return false;
    const std::string name = lower(glRenderer);
    // Mesa's llvmpipe, softpipe and old swrast ("Software Rasterizer"),
    // Windows' GDI fallback, Apple's software renderer.
    for (std::string_view software : {"llvmpipe", "softpipe", "swrast", "software rasterizer",
                                      "gdi generic", "apple software renderer"})
        if (name.find(software) != std::string::npos) return true;
    return false;
}

Presenter presenterBeforeRenderer(const char* requestedDriver, GpuDevices devices) {
    if (named(requestedDriver, "software")) return Presenter::Cpu;
    // Unknown is not enough to give up acceleration: only a device folder searched without a match
    // is.
    if (empty(requestedDriver) && devices == GpuDevices::Absent) return Presenter::Cpu;
    return Presenter::Accelerated;
}

Presenter presenterForRenderer(const char* requestedDriver, const char* rendererName,
                               const char* glRenderer) {
    // Tested before the request: even with another driver asked for by name, SDL's software
    // renderer means Cpu.
    if (named(rendererName, "software")) return Presenter::Cpu;
    // A driver asked for by name is kept, whatever draws behind it.
    if (!empty(requestedDriver)) return Presenter::Accelerated;
    // A null or empty GL string names no rasterizer and so stays Accelerated.
    return isSoftwareRasterizer(glRenderer) ? Presenter::Cpu : Presenter::Accelerated;
}

}  // namespace platform::sdl
