// A game played with gamepads alone on the desktop, SDL's virtual joysticks
// standing in for them: the directions scrolled and left, the boat fact,
// the pointer moved by the D-pad and the stick, the quit dialog answered
// no, the initials chosen letter by letter, the table and no to playing
// again; a second pad plugged in meanwhile does nothing until the first is
// pulled out, then plays, and the first plugged in again does nothing.
// What the game received, and the recording holds, are keys, moves and
// clicks, which the runner replays to the same end and the same table.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/key_pointer.h"
#include "host/script.h"
#include "host/sdl/sdl_backend.h"
#include "platform/input.h"
#include "platform/machine.h"
#include "play/play_loop.h"
#include "shell/kelpar.h"
#include "support/run_headless.h"

namespace {

namespace fs = std::filesystem;

// The desktop machine with two virtual pads, worked by a plan that follows
// what the game shows (its screen's kind of input, as the pad sees it), at
// the machine's own times, one change of a pad per step so that SDL sees
// each.
class PadDesktop : public platform::SdlBackend {
public:
    enum class Act { Plug, Unplug, Press, Lean };
    struct Step {
        Act act;
        int pad;           // 0 or 1
        int button = 0;    // SDL_GameControllerButton (Press), or the axis (Lean)
        int value = 0;     // Lean: the axis's value
        int64_t afterMicros = 0;   // after the step before (its end)
        // Waits until the screen reads this (and then afterMicros more).
        bool waitForUse = false;
        platform::InputUse use = platform::InputUse::Pointer;
    };
    static constexpr int64_t LimitMicros = 90'000'000;
    std::vector<Step> plan;
    size_t next = 0;
    bool failedToPlug = false;

    platform::WallClock wallClockAtStart() override {
        platform::WallClock clock;
        clock.hour = 10;
        clock.month = 1;
        clock.day = 15;
        clock.year = 1991;
        return clock;
    }

    void waitUntil(int64_t untilMicros) override {
        // A plan that cannot go on (a screen that never came) ends the game.
        if (nowMicros() > LimitMicros) throw platform::QuitRequested{};
        act();
        SdlBackend::waitUntil(untilMicros);
    }

    ~PadDesktop() override {
        for (int p = 0; p < 2; ++p) unplug(p);
    }

private:
    SDL_Joystick* joystick[2] = {};
    int64_t readyAt = -1;   // when the next step may act
    bool releasing = false; // the next change is the release of the button pressed
    int pressed = -1;
    std::chrono::steady_clock::time_point changedAt{};

    void unplug(int p) {
        if (joystick[p] == nullptr) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick[p]);
        SDL_JoystickClose(joystick[p]);
        joystick[p] = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }

    // SDL sees a pad's change when it looks at the pads, which a machine
    // that runs behind the wall clock does only once a frame of it: a change
    // waits for the one before it to have been seen by the wall clock too.
    bool seen() const { return std::chrono::steady_clock::now() >= changedAt + std::chrono::milliseconds(50); }
    void changed() { changedAt = std::chrono::steady_clock::now(); }

    void act() {
        const int64_t now = nowMicros();
        if (!seen()) return;
        if (releasing) {
            if (now < readyAt) return;
            SDL_JoystickSetVirtualButton(joystick[plan[next - 1].pad], pressed, 0);
            releasing = false;
            readyAt = -1;
            changed();
            return;
        }
        if (next >= plan.size()) return;
        const Step& step = plan[next];
        if (readyAt < 0) {
            if (step.waitForUse && platform::inputUse() != step.use) return;
            readyAt = now + step.afterMicros;
        }
        if (now < readyAt) return;
        ++next;
        readyAt = -1;
        changed();
        switch (step.act) {
        case Act::Plug: {
            const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6,
                                                        SDL_CONTROLLER_BUTTON_MAX, 0);
            joystick[step.pad] = index < 0 ? nullptr : SDL_JoystickOpen(index);
            if (joystick[step.pad] == nullptr) failedToPlug = true;
            break;
        }
        case Act::Unplug: unplug(step.pad); break;
        case Act::Press:
            if (joystick[step.pad] == nullptr) break;
            SDL_JoystickSetVirtualButton(joystick[step.pad], step.button, 1);
            pressed = step.button;
            releasing = true;
            readyAt = now + 80'000;
            break;
        case Act::Lean:
            if (joystick[step.pad] != nullptr)
                SDL_JoystickSetVirtualAxis(joystick[step.pad], step.button, static_cast<Sint16>(step.value));
            break;
        }
    }
};

using Act = PadDesktop::Act;
using Use = platform::InputUse;

PadDesktop::Step press(int pad, int button, int64_t after = 300'000) {
    return {Act::Press, pad, button, 0, after};
}
PadDesktop::Step pressOn(Use use, int pad, int button, int64_t after) {
    return {Act::Press, pad, button, 0, after, true, use};
}

TEST(Gamepad, AGamePlayedWithPadsAloneReplaysHeadlessToTheSameEndAndTable) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // The offscreen window never has the focus a pad's events wait for.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string desk = testsupport::makeTempDir("pad-game");
    const std::string replay = testsupport::makeTempDir("pad-game-replay");
    testsupport::copyDataFiles(desk);
    testsupport::copyDataFiles(replay);
    const fs::path home = fs::current_path();
    fs::current_path(desk);
    platform::setPointerStops(play::keyboardPointerStops());

    PadDesktop desktop;
    ASSERT_TRUE(desktop.open()) << desktop.error();
    std::string error;
    ASSERT_TRUE(desktop.recordTo(desk + "/game.txt", error)) << error;

    const int A = SDL_CONTROLLER_BUTTON_A, B = SDL_CONTROLLER_BUTTON_B,
              Start = SDL_CONTROLLER_BUTTON_START, Up = SDL_CONTROLLER_BUTTON_DPAD_UP,
              Down = SDL_CONTROLLER_BUTTON_DPAD_DOWN, Right = SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    desktop.plan = {
        {Act::Plug, 0},
        {Act::Plug, 1, 0, 0, 1'000'000},   // the second pad: it waits
        // The directions: down scrolls, Start leaves them.
        pressOn(Use::Document, 0, Down, 500'000),
        press(0, Start),
        // The boat fact: the second pad's A does nothing, the first's starts.
        press(1, A, 1'500'000),
        press(0, A, 500'000),
        // The countdown: the pointer from cell to cell, by the D-pad and the
        // stick; QUIT and no.
        press(0, Right, 1'000'000),
        press(0, Right),
        {Act::Lean, 0, SDL_CONTROLLER_AXIS_LEFTY, 30000, 300'000},
        {Act::Lean, 0, SDL_CONTROLLER_AXIS_LEFTY, 0, 100'000},
        press(0, Start),
        press(0, B, 500'000),
        // The first pad pulled out: the second plays; the first plugged in
        // again waits, its Start does nothing.
        {Act::Unplug, 0, 0, 0, 300'000},
        {Act::Plug, 0, 0, 0, 300'000},
        press(1, Right),
        press(0, Start),
        // The boat sails and sinks; the initials with the second pad: up
        // and down choose the letter, right goes on, A ends them.
        pressOn(Use::TextLine, 1, Up, 500'000),
        press(1, Right),
        press(1, Up),
        press(1, Up),
        press(1, Right),
        press(1, Down),
        press(1, A),
        // The table (A goes on), then no to playing again (B).
        pressOn(Use::Pointer, 1, A, 2'500'000),
        press(1, B, 2'000'000),
    };
    platform::setBackend(&desktop);
    const int status = shell::runProgram();
    const int64_t endMicros = desktop.nowMicros();
    const std::string title = SDL_GetWindowTitle(desktop.window());
    platform::setBackend(nullptr);
    const size_t stepsTaken = desktop.next;
    desktop.close();
    fs::current_path(home);
    platform::setPointerStops({});

    EXPECT_FALSE(desktop.failedToPlug);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(stepsTaken, desktop.plan.size()) << "the game ended at " << endMicros / 1e6;
    EXPECT_NE(title.find(platform::KeyPointer::hint()), std::string::npos) << title;

    const std::string recorded = testsupport::readFile(desk + "/game.txt");
    platform::Script script;
    ASSERT_TRUE(platform::parseScript(recorded, script, error)) << error;
    std::string keys;
    int leftClicks = 0, rightClicks = 0, moves = 0;
    for (const platform::ScriptEvent& e : script.events) {
        if (e.kind == platform::EventKind::Key)
            keys += std::to_string(e.ascii) + "/" + std::to_string(e.scan) + " ";
        if (e.kind == platform::EventKind::Click)
            ++(e.button == platform::MouseButton::Left ? leftClicks : rightClicks);
        if (e.kind == platform::EventKind::Move) ++moves;
    }
    // ↓ and Esc in the directions, Esc in play, then the initials: A and
    // back, on, A and back, B and back, on, Z and back, Enter.  None of the
    // pointer's keys, nothing from a pad that did not play.
    EXPECT_EQ(keys,
              "0/80 27/1 27/1 65/30 0/75 0/77 65/30 0/75 66/48 0/75 0/77 90/44 0/75 13/28 ")
        << recorded;
    EXPECT_EQ(leftClicks, 2) << recorded;    // the boat fact, the table
    EXPECT_EQ(rightClicks, 2) << recorded;   // no to QUIT, no to playing again
    EXPECT_GE(moves, 4) << recorded;

    const testsupport::RunResult run = testsupport::runHeadless(replay, recorded, "--limit 120");
    char ended[32];
    std::snprintf(ended, sizeof ended, "ended %.2f\n", endMicros / 1e6);
    EXPECT_EQ(run.output, ended) << run.errors;
    const std::string table = testsupport::readFile(desk + "/KELPAR.SCR");
    EXPECT_FALSE(table.empty());
    EXPECT_EQ(testsupport::readFile(replay + "/KELPAR.SCR"), table);
    fs::remove_all(desk);
    fs::remove_all(replay);
}

}  // namespace
