// The desktop window that shows the screen: the 640 x 350 picture scaled
// nearest-neighbour to an integer multiple, then smoothly into the largest
// 4:3 rectangle of the window, with black bars around it.  A graphics card
// does both steps; where GL would only emulate one on the CPU, the page is
// scaled here in one pass and SDL's software renderer copies it in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sdl/sdl_sharp_scale.h"

struct SDL_Rect;
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform::sdl {

class Video {
public:
    bool open(std::string& error);
    void close();

    // Takes a 640 x 350 picture of 0xFFRRGGBB as the page to show; what is
    // left in `pixels` afterwards is to be drawn over in full.
    void upload(std::vector<uint32_t>& pixels);
    // Draws the last uploaded page into the window and presents it.
    void show();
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
    void showScaledOnCpu();

    SDL_Window* sdlWindow = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* page = nullptr;     // 640 x 350, nearest-neighbour
    SDL_Texture* target = nullptr;   // the integer multiple, smooth
    int targetW = 0, targetH = 0;
    int maxTextureW = 0, maxTextureH = 0;
    bool targets = false;

    // Scaling on the CPU: the last page, and the letterbox-sized texture it
    // was scaled into (stale until the page is drawn there again).
    bool cpuScaling = false;
    std::vector<uint32_t> picture;
    SharpScale sharp;
    SDL_Texture* scaled = nullptr;
    int scaledW = 0, scaledH = 0;
    bool scaledStale = true;
    std::string rendererText;
    bool vsync = false;
    int64_t frameLength = 1000000 / 60;
};

}  // namespace platform::sdl
