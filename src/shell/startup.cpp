#include "shell/startup.h"

#include "platform/backend.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/machine.h"
#include "platform/screen.h"
#include "platform/speaker.h"
#include "platform/text_lines.h"
#include "state/state.h"

#include <string>
#include <vector>

#include "board/board.h"
#include "board/random.h"
#include "platform/clock.h"
#include "scores/score_file.h"
#include "state/game_text.h"
#include "resources/picture.h"
#include "resources/sprite_sheet.h"
#include "toolkit/font_file.h"

namespace shell {

using state::level;
using state::run;

namespace {

constexpr int64_t TitleHoldTicks = 18;

// "KELPAR.OV1" as the missing-files screen spells it: "Kelpar.ov1".
std::string displayName(const std::string& name) {
    std::string shown = name;
    for (size_t i = 1; i < shown.size(); ++i)
        if (shown[i] >= 'A' && shown[i] <= 'Z') shown[i] = char(shown[i] + 32);
    return shown;
}

// What a DOS status code of the file layer means, for the messages below.
std::string dosReason(int status) {
    switch (status) {
    case platform::FileNotFound: return "file not found";
    case platform::PathNotFound: return "path not found";
    case platform::TooManyOpenFiles: return "too many open files";
    case platform::AccessDenied: return "access denied";
    case platform::WriteProtected: return "write-protected";
    default: return "the disk failed";
    }
}

std::string cannotRead(const std::string& name, int status) {
    return name + " cannot be read (DOS error " + std::to_string(status) + ": " +
           dosReason(status) + ").";
}

// A picture that did not decode whole would leave a garbled screen and a
// sprite sheet cut from whatever the page held: start-up ends instead.
// False once the fault has been shown.
bool checkPicture(const std::string& name, int result) {
    switch (result) {
    case resources::PictureDecoded: return true;
    case resources::NotAPicture:
        platform::showFatalError(name + " is damaged: it is not a picture.");
        return false;
    case resources::PictureCutShort:
        platform::showFatalError(name + " is damaged: the picture ends before the screen is full.");
        return false;
    case resources::PictureTooLong:
        platform::showFatalError(name + " is damaged: it is longer than any picture of the game.");
        return false;
    default: platform::showFatalError(cannotRead(name, result)); return false;
    }
}

// Every text of the game is drawn in this font; without it nothing could be read.
bool checkFont(int status) {
    const std::string name = "KELPAR.JFT";
    switch (status) {
    case 0: return true;
    case 1: platform::showFatalError(name + " is damaged: the font is too long for its store."); break;
    case 4: platform::showFatalError(name + " is damaged: it is not a font file."); break;
    case -1: platform::showFatalError(name + " is damaged: it ends before its length says."); break;
    default: platform::showFatalError(cannotRead(name, status)); break;
    }
    return false;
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
}

void exitProgram() {
    platform::restoreTextScreen();
}

FlowState startUp() {
    // The data files, tested while the screen is still in text mode.
    if (!allDataFilesPresent()) {
        showMissingFiles();
        return FlowState::Failed;   // the program could not run
    }

    // The order of the boat facts for the whole run.
    std::vector<int> shuffled;
    board::shuffleNumbers(33, shuffled);
    run.factOrder.fill(0);
    for (int i = 1; i <= 33; ++i) run.factOrder[size_t(i)] = shuffled[size_t(i)];
    run.factIndex = 0;

    // Colour pairs, made before the graphics mode is set.
    state::makeColourPairs();

    // The mouse; the pointer may not reach the bottom row.
    platform::resetMouse(run.mouseButtons);
    platform::setMouseRange(0, 0, platform::ScreenWidth - 1, platform::ScreenHeight - 2);

    level.renewCol.fill(0);
    level.renewRow.fill(0);

    platform::setGraphicsMode();
    run.pageStart = {0, 32768};

    // The font.
    run.fontStore = toolkit::FontStore{};
    run.fontStatus = 0;
    toolkit::loadFont(run.fontStore, "KELPAR", run.fontId, run.fontStatus);
    if (!checkFont(run.fontStatus)) return FlowState::Failed;
    // A font cut short loads, but the texts it lacks would never be drawn.
    if (!toolkit::fontHoldsCodes(run.fontStore, run.fontId, 32, 127)) {
        platform::showFatalError("KELPAR.JFT is damaged: it ends before its glyphs do.");
        return FlowState::Failed;
    }
    for (const char* document : {"KELPAR.OV4", "KELPAR.OV5", "KELPAR.OV7"})
        if (platform::textFileTooLong(document)) {
            platform::showFatalError(std::string(document) +
                                     " is damaged: it is longer than any document of the game.");
            return FlowState::Failed;
        }

    // The title is decoded on page 0 while the blank page 1 is shown.
    platform::showPage(run.pageStart[1]);
    int result = 0;
    resources::decodePicture("KELPAR.OV1", 0, 0, result);
    if (!checkPicture("KELPAR.OV1", result)) return FlowState::Failed;
    if (scores::createScoreFile()) run.firstRun = 1;
    // That corner of the picture holds artwork no screen of the game uses.
    platform::drawBox(0, 0, 157, 270, 0, true);
    platform::showPage(run.pageStart[0]);
    platform::waitSeconds(1);

    platform::fillFramedBox(183, 28, 435, 296, 14, 14, 0, 0);
    state::drawShadowedText("PRESENTS", 218, 137, run.colourPair4, run.colourPair0, 2);

    // The finished title stays on the monitor from page 1 while the game
    // screen is decoded and cut on page 0.
    platform::copyPage(0, 1);
    platform::showPage(run.pageStart[1]);
    const int64_t titleShown = platform::tickCount();
    platform::setDrawPage(run.pageStart[0]);
    resources::decodePicture("KELPAR.OV2", 0, 0, result);
    if (!checkPicture("KELPAR.OV2", result)) return FlowState::Failed;
    platform::setPaletteEntry(13, 9);

    level.otherBoatCol.fill(0);
    level.otherBoatRow.fill(0);
    level.otherBoatDir.fill(board::Heading{});
    for (auto& column : board::board) column.fill(0);
    resources::cutSpriteSheet(state::sprites);
    board::fillPixelTables();

    // On the machines of its day the game screen took about a second to
    // decode and cut, and that second is how long the player saw the
    // finished title.  Here it takes a few milliseconds, so the title is
    // held for the rest of that second.
    const int64_t held = platform::tickCount() - titleShown;
    if (held < TitleHoldTicks) platform::waitTicks(int(TitleHoldTicks - held));

    run.freshStart = 1;
    return FlowState::NewGame;
}

}  // namespace shell
