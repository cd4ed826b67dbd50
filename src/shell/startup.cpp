#include "shell/startup.h"

#include "platform/backend.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/speaker.h"
#include "shell/run_state.h"

namespace shell {

RunState run;

namespace {

// "KELPAR.OV1" as the missing-files screen spells it: "Kelpar.ov1".
std::string displayName(const std::string& name) {
    std::string shown = name;
    for (size_t i = 1; i < shown.size(); ++i)
        if (shown[i] >= 'A' && shown[i] <= 'Z') shown[i] = char(shown[i] + 32);
    return shown;
}

}  // namespace

bool allDataFilesPresent() {
    for (const auto& name : requiredFiles) {
        int found = 0;
        platform::fileExists(name, found);
        if (!found) return false;
    }
    return true;
}

void showMissingFiles() {
    platform::clearScreen();
    platform::locateText(10, 10);
    platform::printText("KELPAR NEEDS A MOUSE AND THESE FILES");
    // Three names to a row, from row 12 on.
    for (size_t i = 0; i < requiredFiles.size(); ++i) {
        if (i % 3 == 0) platform::locateText(12 + int(i / 3), 10);
        platform::printText(displayName(requiredFiles[i]) + (i % 3 == 2 ? "" : "   "));
    }
    platform::flushKeys();
    platform::beep();
    platform::waitKey();
    platform::clearScreen();
    throw platform::ProgramEnded{0};
}

void restoreTextScreen() {
    platform::resetPalette();
    platform::setTextMode();
    platform::setTextColour(7, 0);
    platform::clearScreen();
}

void exitProgram() {
    restoreTextScreen();
    throw platform::ProgramEnded{0};
}

void startUp() {
    // The data files, tested while the screen is still in text mode.
    if (!allDataFilesPresent()) showMissingFiles();

    // Colour pairs, made before the graphics mode is set.
    platform::makeColourPair(4, 4, run.colourPair4);
    platform::makeColourPair(0, 0, run.colourPair0);
    platform::makeColourPair(1, 1, run.colourPair1);
    platform::makeColourPair(15, 15, run.colourPair15);
    platform::makeColourPair(14, 14, run.colourPair14);
    platform::makeColourPair(9, 9, run.colourPair9);
    platform::makeColourPair(7, 7, run.colourPair7);
    platform::makeColourPair(12, 12, run.colourPair12);

    // The mouse; the pointer may not reach the bottom row.
    platform::resetMouse(run.mouseButtons);
    platform::setMouseRange(0, 0, 639, 348);

    platform::setGraphicsMode();
    run.pageStart = {0, 32768};

    // The title, the artwork and the game flow are not there yet: the
    // program waits for a key and leaves.
    platform::waitKey();
    exitProgram();
}

}  // namespace shell
