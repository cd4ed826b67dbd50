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
#include "state/sound.h"
#include "state/state.h"
#include "resources/sprite_sheet.h"

namespace play {

using state::game;
using state::level;
using state::run;

namespace {

void drawBoat() { board::drawCell(level.boatCol, level.boatRow, board::boatSprite(level.boatDir)); }

void outlineCell(int col, int row) {
    platform::drawBox(board::colX[size_t(col)], board::rowY[size_t(row)],
                      board::colX[size_t(col + 1)] - 1, board::rowY[size_t(row + 1)] - 1, 14,
                      false);
}

// The boats are shown in yellow frames for a second; during the countdown
// the boat's cell holds its heading, which a click turns.
void presentBoats() {
    drawBoat();
    board::board[size_t(level.boatCol)][size_t(level.boatRow)] =
        board::headingNumber(level.boatDir);
    for (int k = 1; k <= game.otherBoats; ++k) {
        outlineCell(level.otherBoatCol[size_t(k)], level.otherBoatRow[size_t(k)]);
        outlineCell(level.boatCol, level.boatRow);
    }
    outlineCell(level.boatCol, level.boatRow);
    state::toneRun(100, 300, 20, 0.1);
    platform::waitSeconds(1);
    for (int k = 1; k <= game.otherBoats; ++k) {
        const size_t i = size_t(k);
        board::drawCell(level.otherBoatCol[i], level.otherBoatRow[i],
                        board::boatSprite(level.otherBoatDir[i]));
        drawBoat();
    }
    drawBoat();
    state::tone(200, 0.2);
}

}  // namespace

namespace {
void (*levelStartHook)() = nullptr;
}  // namespace

void setLevelStartHook(void (*hook)()) { levelStartHook = hook; }

void startLevel() {
    if (levelStartHook != nullptr) levelStartHook();
    // The label's shadow attribute shows light cyan in play.
    platform::setPaletteEntry(9, 11);
    // Later levels keep the old screen on the monitor while the new board is
    // drawn; the first one keeps the title.
    if (run.freshStart != 1) {
        platform::copyPage(0, 1);
        platform::showPage(run.pageStart[1]);
    }
    board::generateLevel();
    level.meterCount = 0;
    platform::putBlock(227, 284, state::sprites.meterEmptyBar);
    level.meterFull = 0;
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
    game.renewState = state::RenewState::None;
    presentBoats();
    startCountdown(0);
    level.whirlPhase = 0;
    level.whirlBlinkCount = 0;
    level.doublePoints = 0;
    game.levelOver = 0;
    level.movedSinceStart = 0;
    platform::showMouse();
    level.tickTime = platform::timeOfDay();
}

}  // namespace play
