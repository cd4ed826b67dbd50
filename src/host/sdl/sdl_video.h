// The desktop window that shows the screen: the 640 x 350 picture scaled
// nearest-neighbour to an integer multiple, then smoothly into the largest
// 4:3 rectangle of the window, with black bars around it.  A graphics card
// does both steps; where GL would only emulate one on the CPU, the page is
// scaled here in one pass straight into the window's own pixels (SDL's
// window surface), and only what changed is scaled and sent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/sdl/sdl_sharp_scale.h"
#include "host/shown_screen.h"

struct SDL_Rect;
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform::sdl {

class Video {
public:
    // A window that starts in full screen is made so from the start, as big
    // as its display: a display with no window manager never makes a shown
    // window larger, and the picture must fit what the window really is.
    bool open(std::string& error, bool fullscreen = false);
    void close();

    // Takes a 640 x 350 picture of 0xFFRRGGBB as the page to show, changed
    // since the last upload only in `changed`; the picture is read again at
    // show() and after a resize, so it must stay as it is until the next
    // upload.
    void upload(const std::vector<uint32_t>& pixels, const std::vector<PageRect>& changed);
    // Draws the last uploaded page into the window and presents it: only
    // what changed since the last show, unless `whole` (the window wants
    // all of it again).
    void show(bool whole);
    // After the renderer lost its textures.
    void recreateTextures();

    void toggleFullscreen();
    void windowSize(int& w, int& h) const;
    void updateRefreshRate();

    SDL_Window* window() const { return sdlWindow; }
    const char* rendererName() const { return rendererText.c_str(); }
    bool synced() const { return vsync; }               // presents wait for the display frame
    int64_t frameMicros() const { return frameLength; }

private:
    void createRenderer();
    void fitFrame(const SDL_Rect& usable);
    bool createPageTexture();
    void fitTarget(int boxW, int boxH);
    void showScaledOnCpu(bool whole);

    SDL_Window* sdlWindow = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* page = nullptr;     // 640 x 350, nearest-neighbour
    SDL_Texture* target = nullptr;   // the integer multiple, smooth
    int targetW = 0, targetH = 0;
    int maxTextureW = 0, maxTextureH = 0;
    bool targets = false;

    // Scaling on the CPU into the window surface: the last page, what of it
    // changed since the last show, and the surface and letterbox it was
    // scaled into (stale until the page is drawn there again).
    bool cpuScaling = false;
    const std::vector<uint32_t>* picture = nullptr;
    Area changedPage;
    SharpScale sharp;
    const void* lastSurface = nullptr;
    int scaledW = 0, scaledH = 0;
    bool scaledStale = true;
    std::vector<uint32_t> converted;   // for a window of another pixel format
    std::string rendererText;
    bool vsync = false;
    int64_t frameLength = 1000000 / 60;
};

}  // namespace platform::sdl
