// The keyboard pointer on the desktop: a level played with the keys alone
// (F2, the arrows, Space, Enter and Backspace) turns tiles and answers the
// quit dialog both ways, and what the game received, and the recording
// holds, are moves and clicks, which the runner replays to the same end.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "host/key_pointer.h"
#include "platform/machine.h"
#include "host/script.h"
#include "host/script_writer.h"
#include "host/sdl/sdl_backend.h"
#include "play/play_loop.h"
#include "shell/kelpar.h"
#include "state/state.h"
#include "sdl_events.h"
#include "support/run_headless.h"

namespace {

namespace fs = std::filesystem;
using namespace sdl_events;

// The desktop machine that notes every cell of the sea that changed from
// one step to the next.
class BoardWatcher : public platform::SdlBackend {
public:
    struct Change {
        int col, row, before, after;
    };
    std::vector<Change> changes;
    std::string titleAtEnd;

    void waitUntil(int64_t untilMicros) override {
        SdlBackend::waitUntil(untilMicros);
        for (int col = 1; col <= 9; ++col)
            for (int row = 1; row <= 8; ++row)
                if (state::board[col][row] != last[col][row])
                    changes.push_back({col, row, last[col][row], state::board[col][row]});
        last = state::board;
    }

private:
    state::Cells last{};
};

bool isTurn(int before, int after) {
    const int pairs[][2] = {{1, 3}, {3, 4}, {4, 2}, {2, 1}, {5, 6}, {6, 5}, {8, 9}, {9, 8}};
    for (const auto& p : pairs)
        if (p[0] == before && p[1] == after) return true;
    return false;
}

TEST(KeyPointer, ALevelPlayedWithTheKeysAloneTurnsTilesAndAnswersTheQuitDialog) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string desk = testsupport::makeTempDir("key-pointer");
    testsupport::copyDataFiles(desk);
    const fs::path home = fs::current_path();
    fs::current_path(desk);
    platform::setPointerStops(play::keyboardPointerStops());

    BoardWatcher desktop;
    ASSERT_TRUE(desktop.open()) << desktop.error();
    std::string error;
    ASSERT_TRUE(desktop.recordTo(desk + "/game.txt", error)) << error;
    const Uint32 window = SDL_GetWindowID(desktop.window());

    const SDL_Event f2 = keyDown(SDLK_F2, SDL_SCANCODE_F2);
    const SDL_Event space = text(" ");
    const SDL_Event enter = keyDown(SDLK_RETURN, SDL_SCANCODE_RETURN);
    const SDL_Event right = keyDown(SDLK_RIGHT, SDL_SCANCODE_RIGHT);
    const SDL_Event down = keyDown(SDLK_DOWN, SDL_SCANCODE_DOWN);
    const SDL_Event left = keyDown(SDLK_LEFT, SDL_SCANCODE_LEFT);
    const SDL_Event esc = keyDown(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    // Out of the directions of a first run and the boat fact with the
    // game's keys; then the pointer on, tiles clicked from cell to cell
    // through the countdown; Esc, Backspace (no), one more tile, Esc and
    // Enter (yes): the program ends.  The window's close only in case.
    const std::vector<Timed> plan = {
        {2600, esc},   {3600, enter}, {4400, f2},    {4500, space}, {4700, right}, {4800, space},
        {5000, down},  {5100, enter}, {5300, left},  {5400, space}, {5600, left},  {5700, space},
        {6000, esc},   {6400, keyDown(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE)},
        {6800, down},  {6900, space}, {7300, esc},   {7700, enter}, {9500, SDL_Event{SDL_QUIT}},
    };
    std::thread player = sdl_events::play(plan, window);
    platform::setBackend(&desktop);
    const int status = shell::runProgram();
    const int64_t endMicros = desktop.nowMicros();
    const std::string title = SDL_GetWindowTitle(desktop.window());
    platform::setBackend(nullptr);
    player.join();
    desktop.close();
    fs::current_path(home);
    platform::setPointerStops({});

    EXPECT_EQ(status, 0);
    // Ended by the dialog's yes, well before the window's close.
    EXPECT_LT(endMicros, 9000000);
    EXPECT_NE(title.find(platform::KeyPointer::hint()), std::string::npos) << title;

    const std::string recorded = testsupport::readFile(desk + "/game.txt");
    platform::Script script;
    ASSERT_TRUE(platform::parseScript(recorded, script, error)) << error;
    int leftClicks = 0, rightClicks = 0, keys = 0;
    for (const platform::ScriptEvent& e : script.events) {
        if (e.kind == platform::EventKind::Key) {
            ++keys;
            EXPECT_TRUE((e.ascii == 27 && e.scan == 1) || (e.ascii == 13 && e.scan == 28))
                << "the game got key " << e.ascii << " " << e.scan;
        }
        if (e.kind == platform::EventKind::Click)
            ++(e.button == platform::MouseButton::Left ? leftClicks : rightClicks);
        EXPECT_NE(e.kind, platform::EventKind::Close);
    }
    // Esc, Enter, then Esc twice: the pointer's keys never reached the game.
    EXPECT_EQ(keys, 4) << recorded;
    EXPECT_EQ(leftClicks, 7) << recorded;
    EXPECT_EQ(rightClicks, 1) << recorded;

    // The clicks landed on cell centres and turned tiles there.
    const std::vector<platform::PointerStop>& stops = play::keyboardPointerStops();
    int turned = 0;
    for (const BoardWatcher::Change& c : desktop.changes)
        if (c.before != 0 && isTurn(c.before, c.after)) ++turned;
    EXPECT_GE(turned, 2);
    for (const platform::ScriptEvent& e : script.events)
        if (e.kind == platform::EventKind::Click) {
            EXPECT_NE(std::find(stops.begin(), stops.end(), platform::PointerStop{e.x, e.y}),
                      stops.end())
                << e.x << " " << e.y;
        }

    // And the recording replays to the same end.
    const std::string replay = testsupport::makeTempDir("key-pointer-replay");
    testsupport::copyDataFiles(replay);
    const testsupport::RunResult run = testsupport::runHeadless(replay, recorded, "--limit 60");
    char ended[32];
    std::snprintf(ended, sizeof ended, "ended %.2f\n", endMicros / 1e6);
    EXPECT_EQ(run.output, ended) << run.errors;
    fs::remove_all(desk);
    fs::remove_all(replay);
}

}  // namespace
