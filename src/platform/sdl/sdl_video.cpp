/*
 * Opens a window with a renderer and brings pictures to it in two steps: upload() converts one
 * into the streaming page texture, and show() scales that texture into the letterbox, by way of a
 * larger render target when the renderer supports them. The page texture is made by open() and
 * again by recreateTextures(); the target is made inside show() and replaced when the letterbox
 * needs another size. Textures depend on the renderer and the renderer on the window, so close()
 * releases them in that order.
 */
#include "platform/sdl/sdl_video.h"

#include <SDL.h>

#include <algorithm>

#include "platform/screen.h"
#include "platform/sdl/sdl_pointer.h"

namespace platform::sdl {

namespace {

constexpr int BaseWidth = 640, BaseHeight = 480;   // the page at 4:3

// The largest integer multiple of 640 x 480 that fits the desktop.
int initialScale() {
    // A usable area of 1920 x 1040 gives min(1920 / 640, 976 / 480) = min(3, 2) = 2, a window of
    // 1280 x 960.
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    const int margin = 64;   // title bar and frame
    return std::max(1, std::min(usable.w / BaseWidth, (usable.h - margin) / BaseHeight));
}

int ceilDiv(int a, int b) { return (a + b - 1) / b; }

}  // namespace

bool Video::open(std::string& error) {
    const int scale = initialScale();
    sdlWindow = SDL_CreateWindow("KELPAR", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 BaseWidth * scale, BaseHeight * scale,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (sdlWindow == nullptr) {
        error = SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(sdlWindow, BaseWidth / 2, BaseHeight / 2);

    renderer = SDL_CreateRenderer(sdlWindow, -1,
                                  SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                      SDL_RENDERER_TARGETTEXTURE);
    // The fallbacks may lack vsync or render targets, so the flags are read back below rather than
    // assumed.
    if (renderer == nullptr) renderer = SDL_CreateRenderer(sdlWindow, -1, 0);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) {
        // Copied before close(), whose SDL calls could replace the message.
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
    if (!createPageTexture()) {
        error = SDL_GetError();
        close();
        return false;
    }
    updateRefreshRate();
    return true;
}

void Video::close() {
    if (target != nullptr) SDL_DestroyTexture(target);
    if (page != nullptr) SDL_DestroyTexture(page);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (sdlWindow != nullptr) SDL_DestroyWindow(sdlWindow);
    // The null pointers make a second close() harmless and let show() return early.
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
    // The new page texture holds no picture: upload() has to run before show() has one to draw.
    targetW = targetH = 0;
    createPageTexture();
}

void Video::upload(const std::vector<uint8_t>& rgb) {
    if (page == nullptr || rgb.size() < static_cast<size_t>(ScreenWidth) * ScreenHeight * 3)
        return;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(page, nullptr, &pixels, &pitch) != 0) return;
    const uint8_t* from = rgb.data();
    for (int y = 0; y < ScreenHeight; ++y) {
        // The pitch counts bytes and may exceed four per pixel, so the row's address is worked out
        // in bytes.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
        for (int x = 0; x < ScreenWidth; ++x, from += 3)
            row[x] = 0xFF000000u | (uint32_t{from[0]} << 16) | (uint32_t{from[1]} << 8) | from[2];
    }
    SDL_UnlockTexture(page);
}

// The render target: the page times the smallest integer factors (across
// and down) that reach the letterbox, so the smooth step only shrinks.
void Video::fitTarget(int boxW, int boxH) {
    // A box of 1280 x 960 takes factors 2 and 3, a target of 1280 x 1050. A texture limit above 0
    // takes whole multiples off again, down to one page, and the smooth step may then enlarge.
    int w = ScreenWidth * std::max(1, ceilDiv(boxW, ScreenWidth));
    int h = ScreenHeight * std::max(1, ceilDiv(boxH, ScreenHeight));
    while (maxTextureW > 0 && w > maxTextureW && w > ScreenWidth) w -= ScreenWidth;
    while (maxTextureH > 0 && h > maxTextureH && h > ScreenHeight) h -= ScreenHeight;
    if (target != nullptr && w == targetW && h == targetH) return;
    if (target != nullptr) SDL_DestroyTexture(target);
    target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    // Left at zero when creation fails, so the next show() tries again and meanwhile draws the
    // page directly.
    targetW = targetH = 0;
    if (target == nullptr) return;
    SDL_SetTextureScaleMode(target, SDL_ScaleModeLinear);
    targetW = w;
    targetH = h;
}

void Video::show() {
    if (renderer == nullptr || page == nullptr) return;
    int outW = 0, outH = 0;
    // Asked in output pixels, which on a high-DPI display can outnumber the window's own units.
    SDL_GetRendererOutputSize(renderer, &outW, &outH);
    const Rect box = letterbox(outW, outH);
    const SDL_Rect destination{box.x, box.y, box.w, box.h};

    if (targets) fitTarget(box.w, box.h);
    if (target != nullptr) {
        // Filling the whole target is the nearest-neighbour step; drawing must return to the
        // window before the clear and the smooth copy.
        SDL_SetRenderTarget(renderer, target);
        SDL_RenderCopy(renderer, page, nullptr, nullptr);
        SDL_SetRenderTarget(renderer, nullptr);
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, target != nullptr ? target : page, nullptr, &destination);
    SDL_RenderPresent(renderer);
}

void Video::toggleFullscreen() {
    if (sdlWindow == nullptr) return;
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains this bit, so the test recognises the mode set below.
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
    // SDL reports failure as a negative index, which becomes display 0 below. An unknown rate
    // counts as 60 Hz, or 16666 microseconds.
    const int display = sdlWindow != nullptr ? SDL_GetWindowDisplayIndex(sdlWindow) : 0;
    if (SDL_GetCurrentDisplayMode(std::max(0, display), &mode) == 0 && mode.refresh_rate > 0)
        hz = mode.refresh_rate;
    frameLength = 1000000 / hz;
}

}  // namespace platform::sdl
