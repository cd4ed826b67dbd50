#include "host/sdl/sdl_video.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "platform/screen.h"
#include "host/sdl/sdl_pointer.h"
#include "host/sdl/sdl_present_choice.h"

namespace platform::sdl {

namespace {

constexpr int BaseWidth = 640, BaseHeight = 480;   // the page at 4:3

constexpr int MinimumWidth = 320, MinimumHeight = 240;
// What a window manager's frame usually takes before the window is shown
// and its real frame is known: a title bar and thin borders.
constexpr int FrameGuessX = 16, FrameGuessY = 64;

// The largest 4:3 window that fits, with a frame of `frameX` x `frameY`
// around it, in the screen's usable area; an integer multiple of 640 x 480
// where one fits, and never under the minimum size.
void fittingSize(const SDL_Rect& usable, int frameX, int frameY, int& w, int& h) {
    const int roomW = usable.w - frameX, roomH = usable.h - frameY;
    const int scale = std::min(roomW / BaseWidth, roomH / BaseHeight);
    if (scale >= 2) {
        w = BaseWidth * scale;
        h = BaseHeight * scale;
    } else {
        // Steps of 4 x 3 keep it exactly 4:3.
        const int steps = std::min(roomW / 4, roomH / 3);
        w = 4 * steps;
        h = 3 * steps;
    }
    w = std::max(w, MinimumWidth);
    h = std::max(h, MinimumHeight);
}

int ceilDiv(int a, int b) { return (a + b - 1) / b; }

std::string nameOf(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (renderer == nullptr || SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr)
        return "";
    return info.name;
}

// What draws behind a GL renderer (its context is current once it is made).
std::string glRendererOf(const std::string& rendererName) {
    if (rendererName != "opengl" && rendererName != "opengles2") return "";
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const GLubyte* text = getString != nullptr ? getString(GL_RENDERER) : nullptr;
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

SDL_Renderer* createAccelerated(SDL_Window* window) {
    return SDL_CreateRenderer(window, -1,
                              SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                  SDL_RENDERER_TARGETTEXTURE);
}

SDL_Renderer* createSoftware(SDL_Window* window) {
    // The window's own pixels (shared memory on X11), not a GL texture that
    // would load the very GL this renderer is here to avoid.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

bool Video::open(std::string& error, bool fullscreen) {
    SDL_Rect usable{0, 0, BaseWidth + FrameGuessX, BaseHeight + FrameGuessY};
    const bool knowsScreen = SDL_GetDisplayUsableBounds(0, &usable) == 0;
    int width = BaseWidth, height = BaseHeight;
    fittingSize(usable, FrameGuessX, FrameGuessY, width, height);
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    SDL_Rect whole;
    if (fullscreen && SDL_GetDisplayBounds(0, &whole) == 0) {
        x = whole.x;
        y = whole.y;
        width = whole.w;
        height = whole.h;
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    // Hidden until its renderer is settled: a GL renderer remakes the window.
    sdlWindow = SDL_CreateWindow("KELPAR", x, y, width, height, flags);
    if (sdlWindow == nullptr) {
        error = SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(sdlWindow, MinimumWidth, MinimumHeight);

    createRenderer();
    if (renderer == nullptr) {
        error = SDL_GetError();
        close();
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        targets = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
        maxTextureW = info.max_texture_width;
        maxTextureH = info.max_texture_height;
        rendererText = info.name != nullptr ? info.name : "";
    }
    cpuScaling = rendererText == "software";
    if (cpuScaling) {
        // The page is scaled here straight into the window's own pixels
        // (shared memory on X11): the software renderer would only copy it
        // there once more.  Its presents return at once.
        vsync = false;
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
        if (SDL_GetWindowSurface(sdlWindow) == nullptr) {
            error = SDL_GetError();
            close();
            return false;
        }
    }
    if (!cpuScaling && !createPageTexture()) {
        error = SDL_GetError();
        close();
        return false;
    }
    picture = nullptr;
    changedPage = {};
    scaledStale = true;
    updateRefreshRate();
    SDL_ShowWindow(sdlWindow);
    if (knowsScreen && (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) fitFrame(usable);
    return true;
}

// Once shown the frame is known (where the window manager tells it): a
// window that would stick out of the usable area with it is made smaller.
void Video::fitFrame(const SDL_Rect& usable) {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(sdlWindow, &top, &left, &bottom, &right) != 0) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(sdlWindow, &w, &h);
    if (w + left + right <= usable.w && h + top + bottom <= usable.h) return;
    fittingSize(usable, left + right, top + bottom, w, h);
    SDL_SetWindowSize(sdlWindow, w, h);
    SDL_SetWindowPosition(sdlWindow, usable.x + left + (usable.w - left - right - w) / 2,
                          usable.y + top + (usable.h - top - bottom - h) / 2);
}

// The accelerated renderer where a graphics card is behind it; SDL's
// software renderer where there is none or GL turns out to be a software
// rasterizer; then whatever SDL can make.
void Video::createRenderer() {
    const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const std::string requested = hint != nullptr ? hint : "";
    if (presenterBeforeRenderer(requested.c_str(), findGpuDevices()) == Presenter::Cpu)
        renderer = createSoftware(sdlWindow);
    if (renderer == nullptr) {
        renderer = createAccelerated(sdlWindow);
        const std::string name = nameOf(renderer);
        if (renderer != nullptr &&
            presenterForRenderer(requested.c_str(), name.c_str(), glRendererOf(name).c_str()) ==
                Presenter::Cpu) {
            SDL_DestroyRenderer(renderer);
            renderer = createSoftware(sdlWindow);
            if (renderer == nullptr) renderer = createAccelerated(sdlWindow);
        }
    }
    if (renderer == nullptr) renderer = SDL_CreateRenderer(sdlWindow, -1, 0);
    if (renderer == nullptr) renderer = createSoftware(sdlWindow);
}

void Video::close() {
    lastSurface = nullptr;
    scaledW = scaledH = 0;
    if (target != nullptr) SDL_DestroyTexture(target);
    if (page != nullptr) SDL_DestroyTexture(page);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (sdlWindow != nullptr) SDL_DestroyWindow(sdlWindow);
    target = page = nullptr;
    renderer = nullptr;
    sdlWindow = nullptr;
    targetW = targetH = 0;
}

bool Video::createPageTexture() {
    page = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                             ScreenWidth, ScreenHeight);
    if (page == nullptr) return false;
    SDL_SetTextureScaleMode(page, SDL_ScaleModeNearest);
    return true;
}

void Video::recreateTextures() {
    if (target != nullptr) SDL_DestroyTexture(target);
    if (page != nullptr) SDL_DestroyTexture(page);
    target = page = nullptr;
    targetW = targetH = 0;
    scaledStale = true;
    if (!cpuScaling) createPageTexture();
}

void Video::upload(const std::vector<uint32_t>& pixels, const std::vector<PageRect>& changed) {
    if (pixels.size() < static_cast<size_t>(ScreenWidth) * ScreenHeight) return;
    if (cpuScaling) {
        // Kept: show() scales what changed, a new window size all of it.
        picture = &pixels;
        for (const PageRect& r : changed) {
            if (r.w <= 0 || r.h <= 0) continue;
            if (changedPage.w <= 0) {
                changedPage = {r.x, r.y, r.w, r.h};
                continue;
            }
            const int x1 = std::min(changedPage.x, r.x), y1 = std::min(changedPage.y, r.y);
            const int x2 = std::max(changedPage.x + changedPage.w, r.x + r.w);
            const int y2 = std::max(changedPage.y + changedPage.h, r.y + r.h);
            changedPage = {x1, y1, x2 - x1, y2 - y1};
        }
        return;
    }
    if (page == nullptr) return;
    for (const PageRect& r : changed) {
        if (r.w <= 0 || r.h <= 0) continue;
        const SDL_Rect rect{r.x, r.y, r.w, r.h};
        void* texture = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(page, &rect, &texture, &pitch) != 0) return;
        for (int y = 0; y < r.h; ++y)
            std::memcpy(static_cast<uint8_t*>(texture) + static_cast<ptrdiff_t>(y) * pitch,
                        pixels.data() + static_cast<size_t>(r.y + y) * ScreenWidth + r.x,
                        static_cast<size_t>(r.w) * sizeof(uint32_t));
        SDL_UnlockTexture(page);
    }
}

// The render target: the page times the smallest integer factors (across
// and down) that reach the letterbox, so the smooth step only shrinks.
void Video::fitTarget(int boxW, int boxH) {
    int w = ScreenWidth * std::max(1, ceilDiv(boxW, ScreenWidth));
    int h = ScreenHeight * std::max(1, ceilDiv(boxH, ScreenHeight));
    while (maxTextureW > 0 && w > maxTextureW && w > ScreenWidth) w -= ScreenWidth;
    while (maxTextureH > 0 && h > maxTextureH && h > ScreenHeight) h -= ScreenHeight;
    if (target != nullptr && w == targetW && h == targetH) return;
    if (target != nullptr) SDL_DestroyTexture(target);
    target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    targetW = targetH = 0;
    if (target == nullptr) return;
    SDL_SetTextureScaleMode(target, SDL_ScaleModeLinear);
    targetW = w;
    targetH = h;
}

void Video::show(bool whole) {
    if (cpuScaling) {
        showScaledOnCpu(whole);
        return;
    }
    if (renderer == nullptr || page == nullptr) return;
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer, &outW, &outH);
    const Rect box = letterbox(outW, outH);
    const SDL_Rect destination{box.x, box.y, box.w, box.h};

    if (targets) fitTarget(box.w, box.h);
    if (target != nullptr) {
        SDL_SetRenderTarget(renderer, target);
        SDL_RenderCopy(renderer, page, nullptr, nullptr);
        SDL_SetRenderTarget(renderer, nullptr);
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, target != nullptr ? target : page, nullptr, &destination);
    SDL_RenderPresent(renderer);
}

// The page scaled here straight into the window's pixels, in the
// letterbox; only the pixels a change of the page reaches are scaled and
// sent to the display, unless the window wants all of it (then the bars are
// painted black too).
void Video::showScaledOnCpu(bool whole) {
    SDL_Surface* surface = SDL_GetWindowSurface(sdlWindow);
    if (surface == nullptr) return;
    const Rect box = letterbox(surface->w, surface->h);
    if (box.w <= 0 || box.h <= 0) return;
    if (surface != lastSurface || box.w != scaledW || box.h != scaledH) {
        sharp.fit(box.w, box.h);
        scaledW = box.w;
        scaledH = box.h;
        lastSurface = surface;
        scaledStale = true;
    }
    if (picture == nullptr) return;
    if (scaledStale) whole = true;
    const Area area = whole ? Area{0, 0, box.w, box.h} : sharp.covering(changedPage);
    changedPage = {};
    scaledStale = false;
    if (area.w <= 0 || area.h <= 0) return;

    const Uint32 format = surface->format->format;
    const bool direct = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    if (direct) {
        auto* at = static_cast<uint8_t*>(surface->pixels) +
                   static_cast<ptrdiff_t>(box.y + area.y) * surface->pitch +
                   static_cast<ptrdiff_t>(box.x + area.x) * 4;
        sharp.draw(*picture, at, surface->pitch, area);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (!direct) {
        // Another pixel format: scaled aside, then converted into the window.
        converted.resize(static_cast<size_t>(area.w) * area.h);
        sharp.draw(*picture, converted.data(), area.w * 4, area);
        SDL_Surface* part = SDL_CreateRGBSurfaceWithFormatFrom(
            converted.data(), area.w, area.h, 32, area.w * 4, SDL_PIXELFORMAT_ARGB8888);
        if (part == nullptr) return;
        SDL_SetSurfaceBlendMode(part, SDL_BLENDMODE_NONE);
        SDL_Rect to{box.x + area.x, box.y + area.y, area.w, area.h};
        SDL_BlitSurface(part, nullptr, surface, &to);
        SDL_FreeSurface(part);
    }
    if (whole) {
        const int outW = surface->w, outH = surface->h;
        const SDL_Rect sides[4] = {{0, 0, box.x, outH},
                                   {box.x + box.w, 0, outW - box.x - box.w, outH},
                                   {box.x, 0, box.w, box.y},
                                   {box.x, box.y + box.h, box.w, outH - box.y - box.h}};
        for (const SDL_Rect& side : sides)
            if (side.w > 0 && side.h > 0) SDL_FillRect(surface, &side, SDL_MapRGB(surface->format, 0, 0, 0));
        SDL_UpdateWindowSurface(sdlWindow);
        return;
    }
    const SDL_Rect changed{box.x + area.x, box.y + area.y, area.w, area.h};
    SDL_UpdateWindowSurfaceRects(sdlWindow, &changed, 1);
}

void Video::toggleFullscreen() {
    if (sdlWindow == nullptr) return;
    const bool full = (SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(sdlWindow, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    updateRefreshRate();
}

void Video::windowSize(int& w, int& h) const {
    w = h = 0;
    if (sdlWindow != nullptr) SDL_GetWindowSize(sdlWindow, &w, &h);
}

void Video::updateRefreshRate() {
    int hz = 60;
    SDL_DisplayMode mode;
    const int display = sdlWindow != nullptr ? SDL_GetWindowDisplayIndex(sdlWindow) : 0;
    if (SDL_GetCurrentDisplayMode(std::max(0, display), &mode) == 0 && mode.refresh_rate > 0)
        hz = mode.refresh_rate;
    frameLength = 1000000 / hz;
}

}  // namespace platform::sdl
