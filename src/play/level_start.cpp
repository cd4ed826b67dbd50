#include "play/level_start.h"

#include "board/board.h"
#include "board/level_gen.h"
#include "board/status_panel.h"
#include "info/boat_facts.h"
#include "info/text_viewer.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/speaker.h"
#include "play/level_clock.h"
#include "play/whirlpool.h"
#include "shell/game_state.h"
#include "shell/run_state.h"
#include "shell/sprite_sheet.h"

namespace play {

using shell::game;
using shell::play;
using shell::run;

namespace {

void drawBoat() { board::drawCell(play.boatCol, play.boatRow, board::boatSprite(play.boatDir)); }

void outlineCell(int col, int row) {
    platform::drawBox(board::colX[size_t(col)], board::rowY[size_t(row)],
                      board::colX[size_t(col + 1)] - 1, board::rowY[size_t(row + 1)] - 1, 14,
                      false);
}

// The boats are shown in yellow frames for a second; during the countdown
// the boat's cell holds its heading, which a click turns.
void presentBoats() {
    drawBoat();
    board::board[size_t(play.boatCol)][size_t(play.boatRow)] = play.boatDir;
    for (int k = 1; k <= game.otherBoats; ++k) {
        outlineCell(play.otherBoatCol[size_t(k)], play.otherBoatRow[size_t(k)]);
        outlineCell(play.boatCol, play.boatRow);
    }
    outlineCell(play.boatCol, play.boatRow);
    if (!run.soundOff)
        for (int f = 100; f <= 300; f += 20) platform::playTone(f, 0.1);
    platform::waitSeconds(1);
    for (int k = 1; k <= game.otherBoats; ++k) {
        const size_t i = size_t(k);
        board::drawCell(play.otherBoatCol[i], play.otherBoatRow[i],
                        board::boatSprite(play.otherBoatDir[i]));
        drawBoat();
    }
    drawBoat();
    if (!run.soundOff) platform::playTone(200, 0.2);
}

}  // namespace

void startLevel() {
    // The label's shadow attribute shows light cyan in play.
    platform::setPaletteEntry(9, 11);
    // Later levels keep the old screen on the monitor while the new board is
    // drawn; the first one keeps the title.
    if (run.freshStart != 1) {
        platform::copyPage(0, 1);
        platform::showPage(run.pageStart[1]);
    }
    board::generateLevel();
    play.meterCount = 0;
    platform::putBlock(227, 284, shell::sprites.meterEmptyBar);
    play.meterFull = 0;
    placeWhirlpool();
    board::showPointsNeeded();
    board::showLevelLabel();
    platform::showPage(run.pageStart[0]);

    // A player new to the game (no score file yet) reads the directions
    // first, once per run.
    if (run.firstRun == 1) {
        platform::copyPage(0, 1);
        int document = 1;
        info::viewTextFile(document);
        platform::copyPage(1, 0);
        run.firstRun = 0;
    }
    info::showBoatFacts();

    run.freshStart = 0;
    game.renewState = 0;
    presentBoats();
    startCountdown(0);
    play.whirlPhase = 0;
    play.whirlBlinkCount = 0;
    play.doublePoints = 0;
    game.levelOver = 0;
    play.movedSinceStart = 0;
    platform::showMouse();
    play.tickTime = platform::timeOfDay();
}

}  // namespace play
