// A game kept on the desktop (offscreen window, events put into SDL's queue
// at wall-clock moments), its window closed in the countdown after a tile
// was turned, then brought back and played on to QUIT: the resumed run's
// screens after the wait, its tones and its end are what kelpar-headless
// gives for its whole recording (--record of the resumed run holds the way
// back and the rest), one uninterrupted run of the same inputs.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/headless/headless_backend.h"
#include "host/kept_game.h"
#include "host/script_writer.h"
#include "host/sdl/sdl_backend.h"
#include "scores/score_file.h"
#include "shell/game_flow.h"
#include "shell/kelpar.h"
#include "sdl_events.h"
#include "watched_desktop.h"
#include "support/run_headless.h"

namespace {

namespace fs = std::filesystem;
using namespace sdl_events;

platform::KeptGame* keeping = nullptr;
void moment(shell::GameMoment m) {
    if (keeping == nullptr) return;
    if (m == shell::GameMoment::Begins)
        keeping->gameBegins();
    else
        keeping->gameOver();
}

TEST(ResumedGame, GoesOnToTheSameEndAsOneUninterruptedRun) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string desk = testsupport::makeTempDir("resumed-desktop");
    const std::string replay = testsupport::makeTempDir("resumed-replay");
    const std::string scratch = testsupport::makeTempDir("resumed-table");
    testsupport::copyDataFiles(desk);
    testsupport::copyDataFiles(replay);
    const std::string kept = desk + "/" + platform::KeptGameName;
    const fs::path home = fs::current_path();
    fs::current_path(desk);
    shell::setGameMomentHook(moment);

    // Past the directions of a first run and the boat fact, a tile turned in
    // the countdown, and the window closed.
    {
        platform::KeptFile file(kept);
        platform::KeptGame keeper(file);
        platform::SdlBackend desktop;
        ASSERT_TRUE(desktop.open()) << desktop.error();
        keeper.begin(desktop.wallClockAtStart(), platform::tableAtStart(desk + "/KELPAR.SCR"));
        desktop.keepWith(&keeper);
        keeping = &keeper;
        int w = 0, h = 0;
        SDL_GetWindowSize(desktop.window(), &w, &h);
        std::thread player = sdl_events::play(
            {{2600, keyDown(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE)},
             {3600, click(w / 2, h / 2, SDL_BUTTON_LEFT)},
             {5600, click(256 * w / 640, 40 * h / 350, SDL_BUTTON_LEFT)},   // a tile
             {6400, SDL_Event{SDL_QUIT}}},
            SDL_GetWindowID(desktop.window()));
        platform::setBackend(&desktop);
        EXPECT_EQ(shell::runProgram(), 0);
        platform::setBackend(nullptr);
        player.join();
        keeping = nullptr;
        desktop.keepWith(nullptr);
    }
    const platform::KeptRecording back = platform::readKeptGame(kept);
    ASSERT_EQ(back.kind, platform::KeptRecording::Kind::Resume) << back.reason;
    ASSERT_GT(back.reachedMicros, 5'000'000);

    // Brought back (its way back from its own table, as the program does),
    // a click ends the wait, Esc and Y quit; the whole of it recorded.
    int64_t endMicros = 0;
    WatchedDesktop desktop;
    desktop.folder = desk;
    for (int64_t after : {300'000, 1'200'000, 2'000'000, 2'600'000})
        desktop.dumpTimes.push_back(back.reachedMicros + after);
    {
        platform::KeptFile file(kept);
        platform::KeptGame keeper(file);
        keeper.resume(back.text, back.reachedMicros);
        ASSERT_TRUE(desktop.open()) << desktop.error();
        desktop.setStartClock(back.script.clock);
        scores::setScoreFolder(scratch);
        desktop.resumeFrom(back.script, back.reachedMicros, [] { scores::setScoreFolder(""); });
        desktop.keepWith(&keeper);
        keeping = &keeper;
        std::string error;
        ASSERT_TRUE(desktop.recordTo(desk + "/whole.txt", error,
                                     {back.script.table, back.script.tableBytes, ""}))
            << error;
        int w = 0, h = 0;
        SDL_GetWindowSize(desktop.window(), &w, &h);
        std::thread player = sdl_events::play(
            {{800, click(w - 10, h - 10, SDL_BUTTON_LEFT)},
             {2000, click(297 * w / 640, 71 * h / 350, SDL_BUTTON_LEFT)},   // another
             {3200, keyDown(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE)},
             {3800, text("y")}},
            SDL_GetWindowID(desktop.window()));
        platform::setBackend(&desktop);
        EXPECT_EQ(shell::runProgram(), 0);
        endMicros = desktop.nowMicros();
        platform::setBackend(nullptr);
        player.join();
        keeping = nullptr;
        desktop.keepWith(nullptr);
        desktop.close();
    }
    shell::setGameMomentHook(nullptr);
    fs::current_path(home);
    ASSERT_EQ(desktop.dumpedAt.size(), desktop.dumpTimes.size());
    // QUIT ended the game: nothing is kept any more.
    EXPECT_FALSE(fs::exists(kept));

    // The runner on the whole recording, with the dumps where the desktop
    // took them.
    const std::string script = testsupport::readFile(desk + "/whole.txt");
    const testsupport::RunResult run =
        testsupport::runHeadless(replay, withDumps(script, desktop.dumpedAt),
                                 "--tones tones.txt --limit 60");
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    char ended[32];
    std::snprintf(ended, sizeof ended, "ended %.2f\n", endMicros / 1e6);
    EXPECT_EQ(run.output, ended);
    for (size_t i = 0; i < desktop.dumpedAt.size(); ++i) {
        const std::string name = "/d" + std::to_string(i) + ".raw";
        EXPECT_EQ(testsupport::readFile(replay + name), testsupport::readFile(desk + name))
            << "screen " << i << " at " << desktop.dumpedAt[i] / 1e6 << " s";
    }
    // The tones from where the game came back on.
    std::ostringstream tones;
    platform::headless::writeToneLog(desktop.tones, tones);
    std::istringstream all(testsupport::readFile(replay + "/tones.txt"));
    std::string after, line;
    while (std::getline(all, line))
        if (std::stod(line) * 1e6 > back.reachedMicros) after += line + "\n";
    EXPECT_FALSE(desktop.tones.empty());
    EXPECT_EQ(after, tones.str());
    fs::remove_all(desk);
    fs::remove_all(replay);
    fs::remove_all(scratch);
}

}  // namespace
