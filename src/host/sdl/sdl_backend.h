// The desktop machine on SDL2: a window that shows the screen at 4:3, the
// keyboard and mouse, an audio stream for the speaker, and a clock.
//
// The clock is the headless runner's virtual clock, paced to the wall clock
// (paced_host.h): a pass moves it on by exactly 4 ms and a wait to exactly
// its end, each once the wall clock has caught up with it; passes run in
// batches, once a display frame, and the host sleeps on the display
// connection (SDL_WaitEventTimeout), so input wakes it.  Host events enter
// the machine only inside such a step, and a recorded game stamps them with
// the step's end, so `kelpar-headless` replays a session step for step.
// When the game falls behind the wall clock (a slow machine, a stalled
// window) it is let off the lost time instead of racing to make it up.
//
//     SdlBackend backend;
//     if (!backend.open()) { /* backend.error() tells why */ }
//     platform::setBackend(&backend);
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "host/paced_host.h"
#include "host/sdl/sdl_audio.h"
#include "host/sdl/sdl_video.h"
#include "host/volume.h"

#include <SDL_events.h>
#include <SDL_gamecontroller.h>

namespace platform {

class SdlBackend : public PacedHost {
public:
    SdlBackend() : PacedHost(ShownScreen::Format::Xrgb) {}
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Opens the window (and the audio device, when there is one: without it
    // the machine runs silently).  False when no window can be had.
    bool open(bool fullscreen = false);   // in full screen from the start
    void close();
    const std::string& error() const { return errorText; }
    void toggleFullscreen();
    // Takes the waiting host events and puts their input into the machine at
    // once; presents when due.
    void pumpEvents();
    void queueTone(int frequency, int64_t startMicros, int64_t durationMicros,
                   double durationTicks) override;
    WallClock wallClockAtStart() override { return startClock; }
    // The time of day at start is another's (a resumed game's).
    void setStartClock(const WallClock& start) { startClock = start; }
    bool mouseInstalled() override { return true; }

    // For tests and measures.
    SDL_Window* window() const { return video.window(); }
    // A present of the whole window, as after a resize.
    void presentWhole() {
        windowChanged = true;
        presentNow();
    }
    // Waits until the sound device is open or known to be missing.
    bool hasAudio() { return audio.waitOpened(); }
    // `tell` runs once, on the game's thread, when it turns out that no
    // sound device could be opened.
    void whenSilent(std::function<void()> tell) { tellSilent = std::move(tell); }
    int64_t frameMicros() const { return video.frameMicros(); }
    const char* rendererName() const { return video.rendererName(); }
    // F12: the screen as a 4:3 PNG named with the date and time, in the
    // current folder, else the pictures folder, else the home folder (see
    // sdl_shot_places.h); the file's path, or empty with `error` set.
    std::string saveScreenshot(std::string& error);
    // The window's title for a few seconds: "KELPAR - text".
    void tellInTitle(const std::string& text, int64_t forMicros = 4'000'000);
    void tellPlayer(const std::string& text) override { tellInTitle(text); }
    // The player's volume.  F9 mutes and unmutes, F10 and F11 make it
    // quieter and louder by a step (host keys: the game never sees them),
    // the title tells the new level, and it is kept at `keepPath` (none
    // when empty).
    void setVolume(const Volume& level, const std::string& keepPath = "");
    const Volume& volume() const { return volumeLevel; }
    // The game stands while the window has lost the focus too, not only
    // while it is minimized or hidden (--pause-when-inactive).
    void setPauseWhenInactive(bool on) { pauseWhenInactive = on; }

private:
    // The host's side of the paced machine.
    int64_t hostMicros() const override;
    void rest(int64_t micros) override;
    void takeEvents() override;
    void letOff(int64_t lagMicros) override;
    bool canShow() const override { return opened && !minimized; }
    bool needsShow() const override { return windowChanged; }
    void show(bool content) override;
    int64_t nextFrameAfter(int64_t start) override;
    void awaitFrame(int64_t micros) override;
    int64_t framePeriod() const override { return video.frameMicros(); }
    // A minimized or hidden window stands the machine's clock (and, asked
    // for, one without the focus).
    bool hostStands() const override {
        return opened && (minimized || (pauseWhenInactive && !focused));
    }
    void standingChanged(bool standing) override;

    // The host's own events are handled as they are taken; the game's input
    // goes in at the door (paced_host.h), which holds it for the step.
    void takeEvent(const SDL_Event& event);
    void keyPointerSwitched(bool on) override;
    void showPlainTitle();
    // A pad plugged in or out: the first one plays, the game sees nothing.
    void takePad(int deviceIndex);
    void padUnplugged(SDL_JoystickID id);
    // F9, F10 or F11: the volume changed, told and kept.
    void volumeKey(SDL_Keycode key);

    sdl::Video video;
    sdl::AudioOut audio;
    std::function<void()> tellSilent;
    bool opened = false;
    std::string errorText;
    uint64_t clockStart = 0;     // the wall clock's origin, moved on when the game lags
    WallClock startClock;
    Volume volumeLevel;
    std::string volumeKeptAt;
    bool windowChanged = true;   // the window wants the picture again
    bool minimized = false;
    bool focused = true;   // until the window manager says it is not
    bool pauseWhenInactive = false;
    // The gamepad that plays (SDL's game controller), and its left stick.
    SDL_GameController* pad = nullptr;
    SDL_JoystickID padId = -1;
    double stickX = 0, stickY = 0;
    int64_t titleUntilMicros = 0;   // the title tells of a screenshot until then
};

}  // namespace platform
