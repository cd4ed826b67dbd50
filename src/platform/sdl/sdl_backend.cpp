#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <thread>

#include "platform/input.h"
#include "platform/screen.h"
#include "platform/sdl/sdl_clock.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_pointer.h"

namespace platform {

namespace {

constexpr int64_t PassMicros = 4000;
constexpr int64_t ShortRestMicros = 5000;

WallClock localClockNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    WallClock clock;
    clock.hour = local.tm_hour;
    clock.minute = local.tm_min;
    clock.second = std::min(local.tm_sec, 59);   // a leap second reads as :59
    clock.hundredth = static_cast<int>(now.tv_nsec / 10000000);
    clock.month = local.tm_mon + 1;
    clock.day = local.tm_mday;
    clock.year = local.tm_year + 1900;
    return clock;
}

// The window was closed: the one event that ends the program from inside
// whatever poll or wait is running.
[[noreturn]] void raiseQuit() {
    SDL_FlushEvent(SDL_QUIT);   // a close of the last window brings one more
#ifdef SDL_HINT_POLL_SENTINEL
    // The poll cycle ends here: events queued after its end marker would
    // otherwise wait for the next cycle.
    SDL_FlushEvent(SDL_POLLSENTINEL);
#endif
    throw QuitRequested{};
}

}  // namespace

SdlBackend::~SdlBackend() { close(); }

bool SdlBackend::open() {
    if (opened) return true;
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        errorText = SDL_GetError();
        return false;
    }
    // Without a display SDL falls back to drivers that show nothing; the
    // game would then wait unseen for a key.  Those run only when asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool invisible = driver != nullptr && (std::string(driver) == "offscreen" ||
                                                 std::string(driver) == "dummy");
    if (invisible && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
        errorText = "no display to open a window on";
        SDL_Quit();
        return false;
    }
    clockStart = SDL_GetPerformanceCounter();
    startClock = localClockNow();
    if (!video.open(errorText)) {
        SDL_Quit();
        return false;
    }
    audio.open(clockStart);   // without a device the speaker stays silent
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    rgb.assign(static_cast<size_t>(ScreenWidth) * ScreenHeight * 3, 0);
    windowChanged = pageLost = true;
    minimized = false;
    nextFrameMicros = 0;
    opened = true;
    return true;
}

void SdlBackend::close() {
    if (!opened) return;
    audio.close();
    video.close();
    SDL_Quit();
    opened = false;
}

int64_t SdlBackend::nowMicros() { return sdl::microsSince(clockStart); }

// --- events --------------------------------------------------------------------

void SdlBackend::handleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        raiseQuit();
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            raiseQuit();
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            video.updateRefreshRate();
            windowChanged = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            // Nothing is shown; a synced present might not come back soon.
            minimized = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            minimized = false;
            windowChanged = true;
            break;
        default:
            break;
        }
        break;
    case SDL_RENDER_TARGETS_RESET:
        windowChanged = true;
        break;
    case SDL_RENDER_DEVICE_RESET:
        video.recreateTextures();
        pageLost = true;
        break;
    case SDL_KEYDOWN: {
        const SDL_Keysym& key = event.key.keysym;
        const bool enter = key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER;
        if (enter && (key.mod & KMOD_ALT) != 0) {
            if (event.key.repeat == 0) {
                video.toggleFullscreen();
                windowChanged = true;
            }
            break;
        }
        sdl::BiosKey bios;
        if (sdl::keyFromPress(key, bios)) pushKey(bios.ascii, bios.scan);
        break;
    }
    case SDL_TEXTINPUT:
        for (const sdl::BiosKey& bios : sdl::keysFromText(event.text.text))
            pushKey(bios.ascii, bios.scan);
        break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN: {
        const int wx = event.type == SDL_MOUSEMOTION ? event.motion.x : event.button.x;
        const int wy = event.type == SDL_MOUSEMOTION ? event.motion.y : event.button.y;
        int w = 0, h = 0, px = 0, py = 0;
        video.windowSize(w, h);
        sdl::windowToPage(wx, wy, w, h, px, py);
        mouseMovedTo(px, py);
        if (event.type == SDL_MOUSEBUTTONDOWN) {
            if (event.button.button == SDL_BUTTON_LEFT) mouseButtonDown(MouseButton::Left);
            if (event.button.button == SDL_BUTTON_RIGHT) mouseButtonDown(MouseButton::Right);
        }
        break;
    }
    default:
        break;
    }
}

void SdlBackend::takeEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
}

// --- presenting ----------------------------------------------------------------

// The page, the palette or the pointer changed since the last present.
bool SdlBackend::contentChanged() const {
    if (pageLost || screen().changes != shownChanges) return true;
    const bool pointer = pointerShown();
    if (pointer != shownPointer) return true;
    return pointer && (mouseState().x != shownX || mouseState().y != shownY);
}

bool SdlBackend::pictureChanged() const { return windowChanged || contentChanged(); }

void SdlBackend::presentNow() {
    if (!opened) return;
    const int64_t start = nowMicros();
    if (contentChanged()) {
        // The pointer goes onto the copy only; the page stays as drawn.
        const MouseState& mouse = mouseState();
        const bool pointer = pointerShown();
        renderVisible(rgb);
        if (pointer) sdl::drawPointer(rgb, mouse.x, mouse.y);
        video.upload(rgb);
        shownChanges = screen().changes;
        shownPointer = pointer;
        shownX = mouse.x;
        shownY = mouse.y;
        pageLost = false;
    }
    video.show();
    windowChanged = false;
    ++presents;
    const int64_t frame = video.frameMicros();
    // A synced present has just waited for the frame to begin; the next one
    // may come a little before the following frame and wait for it.
    nextFrameMicros = video.synced() ? nowMicros() + frame - std::min<int64_t>(2000, frame / 4)
                                     : start + frame;
}

void SdlBackend::presentIfDue() {
    if (!minimized && pictureChanged() && nowMicros() >= nextFrameMicros) presentNow();
}

// --- waits ---------------------------------------------------------------------

void SdlBackend::waitUntil(int64_t untilMicros) {
    for (;;) {
        presentIfDue();
        const int64_t now = nowMicros();
        if (now >= untilMicros) {
            // The host's events once, at the end: one look a pass.
            takeEvents();
            presentIfDue();
            return;
        }
        int64_t wake = untilMicros;
        if (!minimized && pictureChanged()) wake = std::min(wake, nextFrameMicros);
        // Longer waits wake for events, in whole milliseconds; a short rest
        // (a pass, the end of a longer wait) is slept exactly, so that the
        // wait ends on time and a pass costs one wake-up.
        const int64_t remaining = std::max<int64_t>(wake - now, 100);   // never a spin
        if (remaining >= ShortRestMicros) {
            const int ms = static_cast<int>(std::min<int64_t>(remaining / 1000, 1000));
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, ms)) handleEvent(event);
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(remaining));
        }
    }
}

void SdlBackend::pumpEvents() {
    takeEvents();
    presentIfDue();
}

void SdlBackend::passPause(int64_t lastPassMicros) { waitUntil(lastPassMicros + PassMicros); }

void SdlBackend::frameSync() {
    // The new page reaches the window at the next frame, and the call
    // returns once that frame has begun.
    waitUntil(nextFrameMicros);
    if (!minimized && pictureChanged()) presentNow();
}

void SdlBackend::queueTone(int frequency, int64_t startMicros, int64_t durationMicros,
                           double /*durationTicks*/) {
    audio.queue({frequency, startMicros, durationMicros});
}

}  // namespace platform
