// The desktop game: the program on an SDL2 window.
//
//   kelpar [--fullscreen] [--record FILE] [--volume 0..100]
//   kelpar --help | --version
#include <cstdio>
#include <string>

#include "platform/backend.h"
#include "host/key_pointer.h"
#include "host/script_writer.h"
#include "host/sdl/sdl_backend.h"
#include "host/volume.h"
#include "play/play_loop.h"
#include "scores/score_file.h"
#include "shell/file_places.h"
#include "shell/kelpar.h"

namespace {

constexpr int ExitBadUse = 2;

const char* const usageText =
    "usage: kelpar [--fullscreen] [--record FILE] [--volume 0..100]\n"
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
    "  --help           this text\n"
    "  --version        the version\n"
    "\n"
    "F12 saves a picture of the screen in the current folder (else in the pictures\n"
    "folder or the home folder).\n"
    "F2 switches the keyboard pointer on and off: the arrows move it from cell to\n"
    "cell and button to button, Space or Enter clicks, Backspace or Delete\n"
    "right-clicks.\n"
    "The data files are looked for in the current folder, beside the program and in\n"
    "the installed share/games/kelpar; KELPAR.SCR, the top ten, stays beside them when that\n"
    "folder is writable, else in $XDG_DATA_HOME/kelpar (~/.local/share/kelpar).\n";

struct Options {
    bool fullscreen = false;
    std::string recordPath;
    int volume = -1;   // -1: the kept one
};

int badUse(const std::string& problem) {
    std::fprintf(stderr, "kelpar: %s\n%s", problem.c_str(), usageText);
    return ExitBadUse;
}

// -1 to go on with the game, else the status to leave with.
int readOptions(int argc, char** argv, Options& options) {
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
        } else if (option == "--record" || option.rfind("--record=", 0) == 0) {
            if (option == "--record") {
                if (i + 1 >= argc) return badUse("--record needs a file name");
                options.recordPath = argv[++i];
            } else {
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
    return -1;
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
    if (!options.recordPath.empty()) {
        std::string error;
        // The recording holds the table the game starts with, so that it
        // replays the same anywhere.
        const std::string table = places.scoreFolder.empty()
                                      ? std::string(scores::ScoreFileName)
                                      : places.scoreFolder + "/" + scores::ScoreFileName;
        if (!backend.recordTo(options.recordPath, error, platform::tableAtStart(table))) {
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
    if (options.volume >= 0) {
        volume.set(options.volume);
        volume.muted = false;
    }
    backend.setVolume(volume, volumeFile);
    platform::setPointerStops(play::keyboardPointerStops());
    platform::setBackend(&backend);
    return shell::runProgram();
}
