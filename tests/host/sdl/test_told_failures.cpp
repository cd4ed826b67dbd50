// What the player of the desktop game is told of a table that could not be
// saved: the window's title says so for a few seconds (standard error has
// it too, which a game started from a menu never shows).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/backend.h"
#include "platform/files_seam.h"
#include "platform/machine.h"
#include "host/sdl/sdl_backend.h"
#include "scores/score_file.h"
#include "support/run_headless.h"

namespace fs = std::filesystem;

namespace {

TEST(ToldFailures, ATableThatCouldNotBeSavedIsSaidInTheTitle) {
    const std::string dir = testsupport::makeTempDir("told");
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    platform::resetMachine();
    platform::SdlBackend backend;
    ASSERT_TRUE(backend.open()) << backend.error();
    platform::setBackend(&backend);
    scores::setScoreFolder("");
    ASSERT_TRUE(scores::createScoreFile());
    struct Case {
        platform::seam::FileStep step;
        const char* said;
    } const cases[] = {
        {platform::seam::FileStep::Write, "No space left on device"},   // a full disk
        {platform::seam::FileStep::Open, "Permission denied"},          // no rights
        {platform::seam::FileStep::Lock, "Permission denied"},          // no lock
    };
    for (const Case& c : cases) {
        platform::seam::failingFileStep = c.step;
        testing::internal::CaptureStderr();
        const bool saved = scores::saveNewEntry([] { scores::scoreTable.hiName[1] = "NEW"; });
        const std::string errors = testing::internal::GetCapturedStderr();
        platform::seam::failingFileStep = platform::seam::FileStep::None;
        EXPECT_FALSE(saved);
        const std::string title = SDL_GetWindowTitle(backend.window());
        EXPECT_EQ(title, std::string("KELPAR - the top ten could not be saved (") + c.said + ")");
        EXPECT_NE(errors.find("could not be saved"), std::string::npos) << errors;
    }
    // A few seconds later the title is the game's again.
    backend.waitUntil(backend.nowMicros() + 4500000);
    EXPECT_EQ(std::string(SDL_GetWindowTitle(backend.window())), "KELPAR");
    platform::setBackend(nullptr);
    backend.close();
    fs::current_path(before);
    fs::remove_all(dir);
}

}  // namespace
