// F12's picture: the folder it goes to when the current one cannot take it.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/backend.h"
#include "platform/machine.h"
#include "host/sdl/sdl_backend.h"
#include "host/sdl/sdl_shot_places.h"
#include "support/scoped_variable.h"

namespace fs = std::filesystem;
using platform::sdl::picturesFolderIn;

namespace {

// Checks where a screenshot lands when the current folder cannot take it. One test feeds user-dirs
// text straight to the parser; the other two point HOME and XDG_CONFIG_HOME into a scratch tree,
// delete the folder they stand in, and save a picture by a direct call or by an F12 event. The
// current folder belongs to the whole process, so each test notes it before the deletion and
// returns to it at the end.
struct UserDirsCase {
    const char* text;
    const char* home;
    const char* folder;
};

TEST(ScreenshotPlaces, PicturesFolderFromUserDirs) {
    // An empty result means no usable pictures folder. Leading blanks and a trailing carriage
    // return are dropped, and an absolute path is taken as it stands, without the home.
    const UserDirsCase cases[] = {
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/a",
         "/home/a/Pictures"},
        {"# written by xdg-user-dirs-update\n  XDG_PICTURES_DIR=\"/srv/pics\"\r\n", "/home/a",
         "/srv/pics"},
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "", ""},           // no home to expand
        {"XDG_PICTURES_DIR=\"Pictures\"\n", "/home/a", ""},        // not a path
        {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", "/home/a", ""},
        {"", "/home/a", ""},
    };
    for (const UserDirsCase& c : cases)
        EXPECT_EQ(picturesFolderIn(c.text, c.home), c.folder) << c.text;
}

// A current folder that is gone takes no file (whoever runs the test), so
// the picture goes to the pictures folder, and without that to the home.
TEST(ScreenshotPlaces, FallsBackToPicturesThenHome) {
    // The process id keeps test processes running at the same time out of each other's folders.
    const fs::path scratch =
        fs::temp_directory_path() / ("kelpar-shot-" + std::to_string(getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch / "config");
    fs::create_directories(scratch / "Pictures");
    fs::create_directories(scratch / "gone");
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // backend looks for it. $HOME stays literal here and is expanded on reading.
    std::ofstream(scratch / "config" / "user-dirs.dirs")
        << "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n";
    testsupport::ScopedVariable home("HOME", scratch.string());
    testsupport::ScopedVariable config("XDG_CONFIG_HOME", (scratch / "config").string());
    // Has to be read before the folder is removed, because asking for a current folder that no
    // longer exists throws.
    const fs::path before = fs::current_path();
    fs::current_path(scratch / "gone");
    fs::remove(scratch / "gone");

    platform::resetMachine();
    // Never opened: saving a picture needs no window.
    platform::SdlBackend backend;
    std::string error;
    const std::string inPictures = backend.saveScreenshot(error);
    EXPECT_EQ(fs::path(inPictures).parent_path(), scratch / "Pictures") << error;
    EXPECT_TRUE(fs::is_regular_file(inPictures));

    // The user-dirs file still names Pictures, so this covers a folder that is configured but
    // missing.
    fs::remove_all(scratch / "Pictures");
    // Leaves only the second attempt's reason in the message below.
    error.clear();
    const std::string inHome = backend.saveScreenshot(error);
    EXPECT_EQ(fs::path(inHome).parent_path(), scratch) << error;
    EXPECT_TRUE(fs::is_regular_file(inHome));
    EXPECT_EQ(fs::path(inHome).extension(), ".png");

    fs::current_path(before);
    fs::remove_all(scratch);
}

// F12 in the window: the picture lands in the home folder when neither the
// current folder nor a pictures folder takes it, and the title says where.
TEST(ScreenshotPlaces, TheTitleTellsWhereF12PutThePicture) {
    const fs::path scratch =
        fs::temp_directory_path() / ("kelpar-f12-" + std::to_string(getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch / "gone");
    testsupport::ScopedVariable home("HOME", scratch.string());
    // Names a folder that is never created, so no user-dirs file can be found through it.
    testsupport::ScopedVariable config("XDG_CONFIG_HOME", (scratch / "none").string());
    const fs::path before = fs::current_path();
    fs::current_path(scratch / "gone");
    fs::remove(scratch / "gone");

    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // The final 0 keeps a driver the run has already chosen.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    platform::resetMachine();
    platform::SdlBackend backend;
    ASSERT_TRUE(backend.open()) << backend.error();
    platform::setBackend(&backend);
    SDL_Event press{};
    press.type = SDL_KEYDOWN;
    press.key.state = SDL_PRESSED;
    press.key.keysym.scancode = SDL_SCANCODE_F12;
    press.key.keysym.sym = SDLK_F12;
    // Addresses the key press to the backend's own window, as a real one would be.
    press.key.windowID = SDL_GetWindowID(backend.window());
    // SDL returns 1 only when the event was queued; 0 means a filter dropped it.
    ASSERT_EQ(SDL_PushEvent(&press), 1) << SDL_GetError();
    backend.pumpEvents();
    // Copied into a string because SDL owns the title's text, which does not outlive the window.
    const std::string title = SDL_GetWindowTitle(backend.window());
    // The backend is a local object, so the global pointer to it is cleared before it goes away.
    platform::setBackend(nullptr);
    backend.close();

    const std::string prefix = "KELPAR - screenshot " + scratch.string() + "/kelpar-";
    EXPECT_EQ(title.substr(0, prefix.size()), prefix) << title;
    // What follows the label is the full path, so the title itself leads to the file.
    const std::string file = title.substr(std::string("KELPAR - screenshot ").size());
    EXPECT_TRUE(fs::is_regular_file(file)) << file;
    fs::current_path(before);
    fs::remove_all(scratch);
}

}  // namespace
