// A game played through the desktop backend (offscreen window, events put
// into SDL's queue from another thread at wall-clock moments, wherever in
// the game's steps they happen to fall) and recorded with --record's
// recorder, then replayed by kelpar-headless: the same screens at the same
// virtual times, the same tones, the same end, in an empty folder and
// beside another player's table, which stays as it was.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/headless/headless_backend.h"
#include "platform/machine.h"
#include "host/sdl/sdl_backend.h"
#include "host/script_writer.h"
#include "shell/kelpar.h"
#include "sdl_events.h"
#include "watched_desktop.h"
#include "support/run_headless.h"

namespace {

namespace fs = std::filesystem;
using namespace sdl_events;

TEST(RecordedGame, ReplaysHeadlessToTheSameScreensAndTones) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string desk = testsupport::makeTempDir("recorded-desktop");
    const std::string replay = testsupport::makeTempDir("recorded-replay");
    const std::string beside = testsupport::makeTempDir("recorded-beside");
    testsupport::copyDataFiles(desk);
    testsupport::copyDataFiles(replay);
    testsupport::copyDataFiles(beside);
    // Another player's table: with it a replay that read it would skip the
    // directions of the recorded first run.
    const std::string otherTable = "JKL,1234,5,01-02-1990\r\n";
    std::ofstream(beside + "/KELPAR.SCR", std::ios::binary) << otherTable;
    const fs::path home = fs::current_path();
    fs::current_path(desk);

    WatchedDesktop desktop;
    desktop.folder = desk;
    desktop.dumpTimes = {1500000, 3000000, 4200000, 5600000, 6800000, 7600000};
    ASSERT_TRUE(desktop.open()) << desktop.error();
    std::string error;
    ASSERT_TRUE(desktop.recordTo(desk + "/game.txt", error,
                                 platform::tableAtStart(desk + "/KELPAR.SCR")))
        << error;
    int w = 0, h = 0;
    SDL_GetWindowSize(desktop.window(), &w, &h);
    const Uint32 window = SDL_GetWindowID(desktop.window());

    // Past the title, out of the directions (a first run), into a level;
    // then clicks on the sea and beside it, and the window is closed.
    const std::vector<Timed> plan = {
        {2600, keyDown(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE)},
        {3600, keyDown(SDLK_RETURN, SDL_SCANCODE_RETURN)},
        {4600, motion(w / 3, h / 2)},
        {4700, click(w / 3, h / 2, SDL_BUTTON_LEFT)},
        {5100, click(w / 2, h / 3, SDL_BUTTON_LEFT)},
        {5300, motion(w / 2 + 7, h / 3 + 5)},
        {5900, click(w / 4, h / 2, SDL_BUTTON_RIGHT)},
        {6300, click(w - 10, h - 10, SDL_BUTTON_LEFT)},
        {8200, SDL_Event{SDL_QUIT}},
    };
    std::thread player = sdl_events::play(plan, window);
    platform::setBackend(&desktop);
    const int status = shell::runProgram();
    const int64_t endMicros = desktop.nowMicros();
    platform::setBackend(nullptr);
    player.join();
    desktop.close();
    fs::current_path(home);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(desktop.dumpedAt.size(), desktop.dumpTimes.size());

    const std::string recorded = testsupport::readFile(desk + "/game.txt");
    EXPECT_NE(recorded.find(" key 27 1\n"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find(" click "), std::string::npos) << recorded;
    EXPECT_NE(recorded.find(" right\n"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find(" close\n"), std::string::npos) << recorded;
    // A first run: the recording says there was no table.
    EXPECT_NE(recorded.find("\ntable none\n"), std::string::npos) << recorded;

    for (const std::string& folder : {replay, beside}) {
        const testsupport::RunResult run = testsupport::runHeadless(
            folder, withDumps(recorded, desktop.dumpedAt), "--tones tones.txt --limit 60");
        ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
        EXPECT_EQ(run.errors, "");
        char ended[32];
        std::snprintf(ended, sizeof ended, "ended %.2f\n", endMicros / 1e6);
        EXPECT_EQ(run.output, ended) << folder;
        for (size_t i = 0; i < desktop.dumpedAt.size(); ++i) {
            const std::string name = "/d" + std::to_string(i) + ".raw";
            EXPECT_EQ(testsupport::readFile(folder + name), testsupport::readFile(desk + name))
                << folder << ": screen " << i << " at " << desktop.dumpedAt[i] / 1e6 << " s";
        }
    }
    // The replay kept its table to itself.
    EXPECT_FALSE(fs::exists(replay + "/KELPAR.SCR"));
    EXPECT_EQ(testsupport::readFile(beside + "/KELPAR.SCR"), otherTable);
    // The session did change the screen: the game took the keys and clicks.
    EXPECT_NE(testsupport::readFile(desk + "/d0.raw"), testsupport::readFile(desk + "/d5.raw"));

    std::ostringstream tones;
    platform::headless::writeToneLog(desktop.tones, tones);
    EXPECT_FALSE(desktop.tones.empty());
    EXPECT_EQ(testsupport::readFile(replay + "/tones.txt"), tones.str());
}

}  // namespace
