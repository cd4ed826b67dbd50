// The desktop game: the program on an SDL2 window.
//
//   kelpar [--fullscreen] [--record FILE] [--volume 0..100] [--new-game]
//          [--pause-when-inactive]
//   kelpar --help | --version
//
// The game in progress is kept in $XDG_STATE_HOME/kelpar/game.txt
// (host/kept_game.h) and comes back at the next start.
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/files.h"
#include "host/kept_game.h"
#include "host/key_pointer.h"
#include "host/script_writer.h"
#include "host/sdl/sdl_backend.h"
#include "host/volume.h"
#include "play/play_loop.h"
#include "scores/score_file.h"
#include "shell/file_places.h"
#include "shell/game_flow.h"
#include "shell/kelpar.h"

namespace {

// Turns the command line into options, opens the SDL window, settles whether a kept game comes
// back, and then runs the shared program on that window. Keeping owns the lock, the kept file and
// the keeper; gameMoment passes the start and end of each game on to that keeper, which it reaches
// through two file-level pointers set by main. The order in main matters: the starting table is
// read first, may be replaced while the kept game is settled, and only then goes into a recording.
// The backend is installed last, just before the program runs, and is withdrawn as soon as it
// returns.
constexpr int ExitBadUse = 2;

const char* const usageText =
    "usage: kelpar [--fullscreen] [--record FILE] [--volume 0..100] [--new-game]\n"
    "              [--pause-when-inactive]\n"
    "       kelpar --help | --version\n";

const char* const helpText =
    "KELPAR, a logic game: keep the boat afloat by turning the tiles ahead of it.\n"
    "\n"
    "  --fullscreen     start in full screen (Alt+Enter switches at any time)\n"
    "  --record FILE    write the game as a script that kelpar-headless --script FILE\n"
    "                   replays to the same screens\n"
    "  --volume LEVEL   the sound's volume for this run, 0 to 100 (F9 mutes and unmutes,\n"
    "                   F10 and F11 make it quieter and louder; the level they set is\n"
    "                   kept in $XDG_CONFIG_HOME/kelpar/volume)\n"
    "  --new-game       drop the game kept from the last time and start a new one\n"
    "  --pause-when-inactive\n"
    "                   stand the game while the window has lost the focus too\n"
    "  --help           this text\n"
    "  --version        the version\n"
    "\n"
    "F12 saves a picture of the screen in the current folder (else in the pictures\n"
    "folder or the home folder).\n"
    "F2 switches the keyboard pointer on and off: the arrows move it from cell to\n"
    "cell and button to button, Space or Enter clicks, Backspace or Delete\n"
    "right-clicks.\n"
    "F9 mutes and unmutes the sound, F10 and F11 make it quieter and louder.\n"
    "A gamepad plays too: the D-pad or the left stick moves the pointer, A clicks,\n"
    "B is the right button, Start is Esc, X Enter, Y and Back the Y and N keys; at the\n"
    "initials up and down choose the letter at the cursor and right goes on.\n"
    "The data files are looked for in the current folder, beside the program and in\n"
    "the installed share/games/kelpar; KELPAR.SCR, the top ten, stays beside them when that\n"
    "folder is writable, else in $XDG_DATA_HOME/kelpar (~/.local/share/kelpar).\n"
    "A game in progress is kept in $XDG_STATE_HOME/kelpar (~/.local/state/kelpar) and\n"
    "comes back where it was at the next start; a minimized window stands the game.\n";

// The defaults stand for options not given. An empty recordPath means no recording, which is why
// readOptions refuses an empty file name.
struct Options {
    bool fullscreen = false;
    bool newGame = false;
    bool pauseWhenInactive = false;
    std::string recordPath;
    int volume = -1;   // -1: the kept one
};

// Hands the status back instead of exiting, so that readOptions can return it straight to main.
// Its text goes to standard error, while the help goes to standard output.
int badUse(const std::string& problem) {
    std::fprintf(stderr, "kelpar: %s\n%s", problem.c_str(), usageText);
    return ExitBadUse;
}

// -1 to go on with the game, else the status to leave with.
int readOptions(int argc, char** argv, Options& options) {
    // Arguments act from left to right and the first one that ends the run wins: "--help --bogus"
    // prints the help and gives 0, "--bogus --help" gives 2. A repeated option overwrites its
    // earlier value.
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            std::printf("%s%s", usageText, helpText);
            return 0;
        }
        if (option == "--version") {
            std::printf("kelpar %s\n", KELPAR_VERSION);
            return 0;
        }
        if (option == "--fullscreen") {
            options.fullscreen = true;
        } else if (option == "--new-game") {
            options.newGame = true;
        } else if (option == "--pause-when-inactive") {
            options.pauseWhenInactive = true;
        } else if (option == "--record" || option.rfind("--record=", 0) == 0) {
            if (option == "--record") {
                if (i + 1 >= argc) return badUse("--record needs a file name");
                // The increment steps over the file name, so that the loop does not read it as an
                // option of its own.
                options.recordPath = argv[++i];
            } else {
                // Nine is the length of "--record=", and of "--volume=" below: "--record=a.txt"
                // leaves "a.txt".
                options.recordPath = option.substr(9);
            }
            if (options.recordPath.empty()) return badUse("--record needs a file name");
        } else if (option == "--volume" || option.rfind("--volume=", 0) == 0) {
            std::string level;
            if (option == "--volume") {
                if (i + 1 >= argc) return badUse("--volume needs a level from 0 to 100");
                level = argv[++i];
            } else {
                level = option.substr(9);
            }
            if (!platform::parseVolumeLevel(level, options.volume))
                return badUse("--volume needs a level from 0 to 100, not '" + level + "'");
        } else {
            return badUse("unknown option '" + option + "'");
        }
    }
    // Below every exit status used here, so main's test for 0 or more tells "leave now" from
    // "play".
    return -1;
}

// Said on standard error and, for a while, in the window's title.
void tell(platform::SdlBackend& backend, const std::string& text) {
    std::fprintf(stderr, "kelpar: %s\n", text.c_str());
    backend.tellInTitle(text, 12'000'000);
}

// The game in progress, kept in the user's state folder: brought back at
// the start, kept from the start of each game to its end.
class Keeping {
public:
    // Matters when the program ends before a resumed game has caught up; after that the scratch
    // folder is already gone and this does nothing.
    ~Keeping() { removeScratch(); }

    // Before the program starts.  `table` is the table the session starts
    // with (the kept game's, when one comes back).
    void settle(platform::SdlBackend& backend, const shell::FilePlaces& places, bool newGame,
                platform::TableAtStart& table) {
        // Each return after a failure below leaves keeper null. game() then gives null and
        // gameMoment does nothing, so the game plays on without being kept.
        const std::string folder = platform::keptGameFolder(std::getenv("XDG_STATE_HOME"),
                                                            std::getenv("HOME"));
        std::error_code error;
        if (folder.empty()) {
            tell(backend, "no folder to keep the game in progress in: it is not kept");
            return;
        }
        std::filesystem::create_directories(folder, error);
        const std::string path = folder + "/" + platform::KeptGameName;
        // Taken before anything at the path is cleaned, read or dropped, so that a second running
        // copy does not disturb the first one's game. It is a field because it has to be held for
        // the whole session.
        lock = std::make_unique<platform::KeeperLock>(path);
        if (!lock->held()) {
            tell(backend, lock->heldByAnother()
                              ? "another KELPAR keeps its game in progress: this one plays a "
                                "new game that is not kept"
                              : "the game in progress cannot be kept (" + lock->reason() + ")");
            return;
        }
        // A kept file being written whole when the program was killed left
        // its scratch file beside it.
        platform::removeLeftScratchFiles(path);
        file = std::make_unique<platform::KeptFile>(path);
        keeper = std::make_unique<platform::KeptGame>(*file);
        keeper->whenFailing([&backend](const std::string& reason) {
            tell(backend, "the game in progress can no longer be kept: " + reason);
        });
        platform::KeptRecording kept;
        if (newGame)
            file->drop();
        else
            kept = platform::readKeptGame(path);
        // The new game is kept under the same path, so the old file has to be moved away first. If
        // it cannot be, keeping is given up and the old file stays where it is.
        if (kept.kind == platform::KeptRecording::Kind::SetAside) {
            std::string reason;
            if (!platform::setKeptGameAside(path, reason)) {
                tell(backend, "the kept game " + path + " cannot be brought back (" + kept.reason +
                                  ") nor moved aside (" + reason + "): this game is not kept");
                keeper.reset();
                return;
            }
            tell(backend, "the kept game could not be brought back (" + kept.reason +
                              "): it is now " + path + ".old, and a new game begins");
        }
        if (kept.kind != platform::KeptRecording::Kind::Resume) {
            keeper->begin(backend.wallClockAtStart(), table);
            backend.keepWith(keeper.get());
            return;
        }
        // The way back starts from the kept table, in a scratch folder of its
        // own; from where the game was on, the table is the player's again.
        table = {kept.script.table, kept.script.tableBytes, ""};
        // When no table is said, or the scratch folder cannot be made, scratch stays empty: the
        // score folder is left alone and the callback below returns at once.
        if (kept.script.table != platform::StartTable::Unsaid && makeScratch(kept.script)) {
            scores::setScoreFolder(scratch);
        }
        realScoreFolder = places.scoreFolder;
        keeper->resume(kept.text, kept.reachedMicros);
        backend.setStartClock(kept.script.clock);
        // The score folder is switched back before the scratch folder is deleted, so that scores
        // are not sent to a folder that is gone. The callback holds this object's address, so the
        // object must stay in place while the backend may call it.
        backend.resumeFrom(kept.script, kept.reachedMicros, [this] {
            if (scratch.empty()) return;
            scores::setScoreFolder(realScoreFolder);
            removeScratch();
        });
        backend.keepWith(keeper.get());
    }

    platform::KeptGame* game() { return keeper.get(); }

private:
    bool makeScratch(const platform::Script& script) {
        const char* tmp = std::getenv("TMPDIR");
        // TMPDIR counts only as an absolute path: "/var/tmp" gives
        // "/var/tmp/kelpar-resume-XXXXXX", while an unset, empty or relative one falls back to
        // /tmp. mkdtemp writes the final name over the X's, so the string has to be writable.
        std::string pattern = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") +
                              "/kelpar-resume-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) return false;
        // Set only once the folder exists, so removeScratch deletes nothing that was not made
        // here.
        scratch = pattern;
        // Without given table bytes the folder stays empty, so the way back starts with no score
        // file in it.
        if (script.table != platform::StartTable::Given) return true;
        std::FILE* out = std::fopen((scratch + "/" + scores::ScoreFileName).c_str(), "wb");
        bool ok = out != nullptr && std::fwrite(script.tableBytes.data(), 1,
                                                script.tableBytes.size(),
                                                out) == script.tableBytes.size();
        // fclose stands first so that the file is closed even after a short write. Its result
        // counts too, since buffered bytes may fail to reach the disk only then.
        if (out != nullptr) ok = std::fclose(out) == 0 && ok;
        if (!ok) removeScratch();
        return ok;
    }
    void removeScratch() {
        // The error_code form reports a failure without throwing, which matters because the
        // destructor calls this. Clearing the name makes a second call harmless.
        std::error_code ignored;
        if (!scratch.empty()) std::filesystem::remove_all(scratch, ignored);
        scratch.clear();
    }

    // Fields are destroyed in reverse order: the keeper goes before the file it was built on, and
    // the lock is let go after both.
    std::unique_ptr<platform::KeeperLock> lock;
    std::unique_ptr<platform::KeptFile> file;
    std::unique_ptr<platform::KeptGame> keeper;
    std::string scratch, realScoreFolder;
};

platform::SdlBackend* theBackend = nullptr;
Keeping* theKeeping = nullptr;

// A game begins: it is kept; it is over: it is dropped.  The games the way
// back of a resumed one goes through are kept already.
void gameMoment(shell::GameMoment moment) {
    platform::KeptGame* keeper = theKeeping != nullptr ? theKeeping->game() : nullptr;
    // The backend pointer is read only once a keeper is found, and main sets both pointers before
    // it installs the hook.
    if (keeper == nullptr || theBackend->replaying()) return;
    if (moment == shell::GameMoment::Begins)
        keeper->gameBegins();
    else
        keeper->gameOver();
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (const int status = readOptions(argc, argv, options); status >= 0) return status;

    const shell::FilePlaces places = shell::settleFilePlaces(true);
    if (!places.found) std::fputs(shell::missingDataReport(places).c_str(), stderr);

    platform::SdlBackend backend;
    if (!backend.open(options.fullscreen)) {
        std::fprintf(stderr, "kelpar: cannot open the game window: %s\n", backend.error().c_str());
        return 1;
    }
    backend.setPauseWhenInactive(options.pauseWhenInactive);
    // The recording holds the table the game starts with, so that it
    // replays the same anywhere.
    const std::string tablePath = places.scoreFolder.empty()
                                      ? std::string(scores::ScoreFileName)
                                      : places.scoreFolder + "/" + scores::ScoreFileName;
    // Read before settle, which begins a new game with this table or replaces it with the kept
    // game's; recordTo below then gets whichever one the session really starts with.
    platform::TableAtStart table = platform::tableAtStart(tablePath);
    // Declared after the backend and so destroyed before it: the keeper's failure callback refers
    // to the backend.
    Keeping keeping;
    keeping.settle(backend, places, options.newGame, table);
    theBackend = &backend;
    theKeeping = &keeping;
    shell::setGameMomentHook(gameMoment);
    if (!options.recordPath.empty()) {
        std::string error;
        if (!backend.recordTo(options.recordPath, error, table)) {
            std::fprintf(stderr, "kelpar: %s\n", error.c_str());
            return 1;
        }
    }
    backend.whenSilent([] {
        std::fputs("kelpar: no sound device could be opened; the game plays without sound\n",
                   stderr);
    });
    platform::Volume volume;
    const std::string volumeFile = platform::volumeFilePath();
    platform::readVolumeFile(volumeFile, volume);
    // The option overrides the level just read from the file, and 0 counts as given. Unmuting lets
    // "--volume 30" be heard even when the file says muted.
    if (options.volume >= 0) {
        volume.set(options.volume);
        volume.muted = false;
    }
    backend.setVolume(volume, volumeFile);
    platform::setPointerStops(play::keyboardPointerStops());
    platform::setBackend(&backend);
    const int status = shell::runProgram();
    platform::setBackend(nullptr);
    // The keeper dies with keeping, before the backend does, so the backend must let go of it
    // here.
    backend.keepWith(nullptr);
    theKeeping = nullptr;
    return status;
}
