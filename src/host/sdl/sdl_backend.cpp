#include "host/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>

#include <unistd.h>

#include "host/png_writer.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "host/sdl/sdl_clock.h"
#include "host/sdl/sdl_keys.h"
#include "host/sdl/sdl_pointer.h"
#include "host/sdl/sdl_quiet.h"
#include "host/sdl/sdl_sharp_scale.h"
#include "host/sdl/sdl_shot_places.h"

namespace platform {

namespace {

// The screenshot: the page at 4:3, twice across.
constexpr int ShotWidth = 1280, ShotHeight = 960;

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

// Why SDL found no display to use: one the environment names did not answer
// (a server that is gone, a display number nobody serves), or none is named.
std::string noDisplayReason(const std::string& otherwise) {
    for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY"}) {
        const char* value = SDL_getenv(name);
        if (value != nullptr && value[0] != '\0')
            return std::string("the display ") + name + "=" + value + " does not answer";
    }
    return otherwise;
}

}  // namespace

SdlBackend::~SdlBackend() { close(); }

bool SdlBackend::open(bool fullscreen) {
    if (opened) return true;
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    sdl::quietHostLibraries();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        errorText = SDL_GetError();
        if (SDL_getenv("SDL_VIDEODRIVER") == nullptr) errorText = noDisplayReason(errorText);
        SDL_Quit();   // what the failed start left open (its D-Bus link among it)
        return false;
    }
    // Without a display SDL falls back to drivers that show nothing; the
    // game would then wait unseen for a key.  Those run only when asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool invisible = driver != nullptr && (std::string(driver) == "offscreen" ||
                                                 std::string(driver) == "dummy");
    if (invisible && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
        errorText = noDisplayReason("no display to open a window on");
        SDL_Quit();
        return false;
    }
    clockStart = SDL_GetPerformanceCounter();
    restartHost();
    startClock = localClockNow();
    if (!video.open(errorText, fullscreen)) {
        SDL_Quit();
        return false;
    }
    // The sound device opens meanwhile, off the way to the title; without
    // one the speaker stays silent.
    audio.open(clockStart);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    // Gamepads, with the mapping database SDL ships and the mappings of
    // SDL_GAMECONTROLLERCONFIG; without them the game plays on as before.
    // Those plugged in already come as events of their own.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        std::fprintf(stderr, "kelpar: no gamepads: %s\n", SDL_GetError());
    windowChanged = true;
    minimized = false;
    opened = true;
    return true;
}

void SdlBackend::close() {
    stopRecording();
    if (!opened) return;
    if (pad != nullptr) SDL_GameControllerClose(pad);
    pad = nullptr;
    padId = -1;
    audio.close();
    video.close();
    SDL_Quit();
    opened = false;
}

void SdlBackend::toggleFullscreen() {
    video.toggleFullscreen();
    windowChanged = true;
}

int64_t SdlBackend::hostMicros() const { return sdl::microsSince(clockStart); }

// The wall clock's origin moves on by the lag (the sound's clock with it).
// A resumed game's machine is ahead of the host's clock: the origin moves
// back (the counts wrap as unsigned numbers do, and their differences stay
// right).
void SdlBackend::letOff(int64_t lag) {
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    const uint64_t size = static_cast<uint64_t>(lag < 0 ? -lag : lag);
    const uint64_t counts = size / 1000000 * frequency + size % 1000000 * frequency / 1000000;
    clockStart = lag < 0 ? clockStart - counts : clockStart + counts;
    audio.setClockStart(clockStart);
}

std::string SdlBackend::saveScreenshot(std::string& error) {
    std::vector<uint8_t> page;
    renderVisible(page);
    sdl::SharpScale scale;
    scale.fit(ShotWidth, ShotHeight);
    std::vector<uint32_t> pixels(static_cast<size_t>(ShotWidth) * ShotHeight);
    scale.draw(page, pixels.data(), ShotWidth * 4);
    std::vector<uint8_t> shot(pixels.size() * 3);
    for (size_t i = 0; i < pixels.size(); ++i) {
        shot[i * 3] = static_cast<uint8_t>(pixels[i] >> 16);
        shot[i * 3 + 1] = static_cast<uint8_t>(pixels[i] >> 8);
        shot[i * 3 + 2] = static_cast<uint8_t>(pixels[i]);
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    char stem[48];
    std::strftime(stem, sizeof stem, "kelpar-%Y-%m-%d-%H%M%S", &local);
    // The first folder that takes the picture; two in the same second get a number.
    for (const std::string& folder : sdl::screenshotFolders()) {
        const std::string base = folder.empty() ? std::string(stem) : folder + "/" + stem;
        std::string name = base + ".png";
        for (int n = 2; n < 100; ++n) {
            std::FILE* existing = std::fopen(name.c_str(), "rb");
            if (existing == nullptr) break;
            std::fclose(existing);
            name = base + "-" + std::to_string(n) + ".png";
        }
        std::string problem;
        if (writePng(name, ShotWidth, ShotHeight, shot, problem)) return name;
        if (error.empty()) error = problem;   // the current folder's reason tells most
    }
    return "";
}

// The title without a note: the keyboard pointer's line while it is on.
void SdlBackend::showPlainTitle() {
    if (video.window() == nullptr) return;
    if (waitingForPlayer()) {
        SDL_SetWindowTitle(video.window(), ResumedGameLine);
        return;
    }
    SDL_SetWindowTitle(video.window(), keyPointerOn()
                                           ? (std::string("KELPAR - ") + KeyPointer::hint()).c_str()
                                           : "KELPAR");
}

// The title tells for a moment where the picture went.
void SdlBackend::tellInTitle(const std::string& text, int64_t forMicros) {
    if (video.window() == nullptr) return;
    SDL_SetWindowTitle(video.window(), ("KELPAR - " + text).c_str());
    titleUntilMicros = hostMicros() + forMicros;
}

// While the clock stands the speaker is still; the title says when the
// game waits for its player.
void SdlBackend::standingChanged(bool standing) {
    audio.still(standing);
    if (titleUntilMicros == 0) showPlainTitle();
}

void SdlBackend::setVolume(const Volume& level, const std::string& keepPath) {
    volumeLevel = level;
    volumeKeptAt = keepPath;
    audio.setGain(volumeLevel.gain());
}

void SdlBackend::volumeKey(SDL_Keycode key) {
    if (key == SDLK_F9) volumeLevel.toggleMute();
    else if (key == SDLK_F10) volumeLevel.quieter();
    else volumeLevel.louder();
    // Louder while muted: the sound comes back at the new level.
    if (key == SDLK_F11) volumeLevel.muted = false;
    audio.setGain(volumeLevel.gain());
    tellInTitle(volumeLevel.text());
    std::string error;
    if (!volumeKeptAt.empty() && !writeVolumeFile(volumeKeptAt, volumeLevel, error))
        std::fprintf(stderr, "kelpar: the volume is not kept: %s\n", error.c_str());
}

// --- events --------------------------------------------------------------------

// The host's own events: a close, the window's changes, the desktop's keys.
// The game's keys, texts and mouse go in at the door, in BIOS pairs and
// page pixels, and wait there for their step.
void SdlBackend::takeEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        recordQuit();
        raiseQuit();
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            recordQuit();
            raiseQuit();
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            video.updateRefreshRate();
            windowChanged = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focused = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused = true;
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
        return;
    case SDL_RENDER_TARGETS_RESET:
        windowChanged = true;
        return;
    case SDL_RENDER_DEVICE_RESET:
        video.recreateTextures();
        shown.lose();
        return;
    case SDL_KEYDOWN: {
        const SDL_Keysym& key = event.key.keysym;
        const bool enter = key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER;
        if (enter && (key.mod & KMOD_ALT) != 0) {
            if (event.key.repeat == 0) toggleFullscreen();
            return;
        }
        if (key.sym == SDLK_F9 || key.sym == SDLK_F10 || key.sym == SDLK_F11) {
            // The volume's keys are the desktop's own; a held F10 or F11 goes on.
            if (event.key.repeat == 0 || key.sym != SDLK_F9) volumeKey(key.sym);
            return;
        }
        if (key.sym == SDLK_F12) {   // the desktop's own key: never the game's
            if (event.key.repeat == 0) {
                std::string error;
                const std::string name = saveScreenshot(error);
                if (name.empty()) {
                    std::fprintf(stderr, "kelpar: no screenshot: %s\n", error.c_str());
                    tellInTitle("no screenshot: " + error);
                } else {
                    std::printf("kelpar: screenshot %s\n", name.c_str());
                    char here[4096];
                    const bool relative = name[0] != '/' && getcwd(here, sizeof here) != nullptr;
                    tellInTitle("screenshot " + (relative ? std::string(here) + "/" : "") + name);
                }
                std::fflush(stdout);
            }
            return;
        }
        sdl::BiosKey bios;
        if (sdl::keyFromPress(key, bios)) enterKey(bios, event.key.repeat != 0);
        return;
    }
    case SDL_TEXTINPUT:
        for (const sdl::BiosKey& bios : sdl::keysFromText(event.text.text)) enterKey(bios);
        return;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN: {
        const bool motion = event.type == SDL_MOUSEMOTION;
        int w = 0, h = 0, px = 0, py = 0;
        video.windowSize(w, h);
        sdl::windowToPage(motion ? event.motion.x : event.button.x,
                          motion ? event.motion.y : event.button.y, w, h, px, py);
        const uint8_t button = motion ? 0 : event.button.button;
        if (button == SDL_BUTTON_LEFT || button == SDL_BUTTON_RIGHT)
            enterClick(px, py, button == SDL_BUTTON_LEFT ? MouseButton::Left : MouseButton::Right);
        else
            enterMove(px, py);
        return;
    }
    case SDL_CONTROLLERDEVICEADDED:
        takePad(event.cdevice.which);
        return;
    case SDL_CONTROLLERDEVICEREMOVED:
        padUnplugged(event.cdevice.which);
        return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        // SDL names the buttons in the order of PadButton.
        if (pad != nullptr && event.cbutton.which == padId &&
            event.cbutton.button < static_cast<int>(PadButton::Count))
            enterPadButton(static_cast<PadButton>(event.cbutton.button),
                           event.type == SDL_CONTROLLERBUTTONDOWN);
        return;
    case SDL_CONTROLLERAXISMOTION:
        if (pad == nullptr || event.caxis.which != padId) return;
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stickX = event.caxis.value / 32767.0;
        else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stickY = event.caxis.value / 32767.0;
        else return;
        enterPadStick(stickX, stickY);
        return;
    default:
        return;
    }
}

// --- the gamepad -----------------------------------------------------------------

static_assert(SDL_CONTROLLER_BUTTON_A == int(PadButton::A) &&
              SDL_CONTROLLER_BUTTON_START == int(PadButton::Start) &&
              SDL_CONTROLLER_BUTTON_DPAD_RIGHT == int(PadButton::Right));

void SdlBackend::takePad(int deviceIndex) {
    if (pad != nullptr || !SDL_IsGameController(deviceIndex)) return;
    pad = SDL_GameControllerOpen(deviceIndex);
    if (pad == nullptr) return;
    padId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    stickX = stickY = 0;
}

// The pad that played is let go of (nothing it held goes on), and the next
// one plugged in plays.
void SdlBackend::padUnplugged(SDL_JoystickID id) {
    if (pad == nullptr || id != padId) return;
    SDL_GameControllerClose(pad);
    pad = nullptr;
    padId = -1;
    padGone();
    for (int i = 0; i < SDL_NumJoysticks() && pad == nullptr; ++i) takePad(i);
}

// A note about a screenshot keeps the title for its moment.
void SdlBackend::keyPointerSwitched(bool /*on*/) {
    if (titleUntilMicros == 0) showPlainTitle();
}

void SdlBackend::takeEvents() {
    if (titleUntilMicros != 0 && hostMicros() >= titleUntilMicros) {
        titleUntilMicros = 0;
        showPlainTitle();
    }
    if (tellSilent && audio.state() == sdl::AudioOut::State::Failed) {
        const std::function<void()> tell = std::move(tellSilent);
        tellSilent = nullptr;
        tell();
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) takeEvent(event);
}

// --- presenting ----------------------------------------------------------------

void SdlBackend::show(bool content) {
    if (content) video.upload(shown.xrgb(), shown.dirty());
    video.show(windowChanged);
    windowChanged = false;
}

// A synced present has just waited for the frame to begin; the next one
// may come a little before the following frame and wait for it.
int64_t SdlBackend::nextFrameAfter(int64_t start) {
    const int64_t frame = video.frameMicros();
    return video.synced() ? hostMicros() + frame - std::min<int64_t>(2000, frame / 4)
                          : start + frame;
}

// A window that is not tied to the display's frames shows the new page at
// once: its frames are only a pace for the presents of running play.
void SdlBackend::awaitFrame(int64_t micros) {
    if (video.synced()) std::this_thread::sleep_for(std::chrono::microseconds(micros));
}

// --- waits ---------------------------------------------------------------------

// A rest longer than a frame sleeps on the display connection, so that an
// event wakes it, in whole milliseconds (rounded up: a pass's sleep need not
// be exact, and a wait that ends a little late only makes the machine a
// little late).  A rest of a frame or less (the frame pace of running play,
// the end of a tone before the next) sleeps on a timer alone: the events
// that come meanwhile (a hand on the mouse brings a hundred a second) are
// taken together when it ends, a frame later at most.
void SdlBackend::rest(int64_t micros) {
    const int64_t remaining = std::max<int64_t>(micros, 100);   // never a spin
    // With a joystick plugged in SDL's wait looks at it every millisecond;
    // the host looks once a frame instead, on a timer.
    if (SDL_NumJoysticks() > 0) {
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::min<int64_t>(remaining, video.frameMicros())));
        return;
    }
    if (remaining > video.frameMicros() + 1000) {
        const int ms = static_cast<int>(std::min<int64_t>((remaining + 999) / 1000, 1000));
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, ms)) {
            takeEvent(event);
            takeEvents();   // and whatever came with it
        }
    } else {
        std::this_thread::sleep_for(std::chrono::microseconds(remaining));
    }
}

void SdlBackend::pumpEvents() {
    takeEvents();
    deliverInput(INT64_MAX);
    stepEnded();
    presentIfDue();
}

void SdlBackend::queueTone(int frequency, int64_t startMicros, int64_t durationMicros,
                           double /*durationTicks*/) {
    if (replaying()) return;   // a resumed game's way back is silent
    audio.queue({frequency, startMicros, durationMicros});
}

}  // namespace platform
