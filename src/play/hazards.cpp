/*
 * Carries out the events that alter the board in mid-level, on the screen and in the codes of
 * board::board. moveBoat drives most of them: entering the whirlpool runs swallowBoat and then
 * moveWhirlpool, which leaves whirlRedraw set for redrawWhirlpool to act on after a later step. An
 * edge crossing with the meter full runs refillSea, which starts a countdown; when a countdown
 * ends, countdownStep may call replaceOtherBoats. Routines called from moveBoat count on it to
 * have hidden the mouse, while showDoublePoints and replaceOtherBoats hide it themselves.
 */
#include "play/hazards.h"

#include <algorithm>
#include <array>

#include "board/board.h"
#include "board/deal.h"
#include "board/random.h"
#include "board/status_panel.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/speaker.h"
#include "play/level_clock.h"
#include "play/message_strip.h"
#include "state/sound.h"
#include "state/state.h"
#include "resources/sprite_sheet.h"

namespace play {

using state::game;
using state::level;
using state::run;
using state::sprites;
using state::tone;

namespace {

void setCell(int col, int row, int code, const platform::SpriteBlock& sprite) {
    if (!board::onBoard(col, row)) return;
    board::drawCell(col, row, sprite);
    board::board[size_t(col)][size_t(row)] = code;
}

// The game's board, with the short tone of each refilled cell after the rock.
class RefillDealing : public board::BoardDealing {
public:
    bool put(int col, int row, int code, state::Heading heading) override {
        board::BoardDealing::put(col, row, code, heading);
        if (code != board::Rock) tone(75, board::RefillToneTicks);
        return true;
    }
};

}  // namespace

void swallowBoat() {
    if (level.doublePoints == 1) {
        clearMessageStrip();
        level.doublePoints = 0;
    }
    showMessage(" WHIRLPOOL !");
    // Tiles due back are restored before moveWhirlpool looks for a cell. Left to moveBoat, which
    // does this after the step, they could overwrite the whirlpool's new cell.
    if (game.renewState == state::RenewState::ComingBack) restoreRenewingTiles();

    const int col = level.boatCol, row = level.boatRow;
    const std::array<const platform::SpriteBlock*, 4> spinning = {
        &sprites.spinFrames[0], &sprites.spinFrames[1], &sprites.spinFrames[2], &sprites.spinFrames[3]};
    for (int round = 0; round < 2; ++round)
        for (const platform::SpriteBlock* frame : spinning) {
            if (board::onBoard(col, row)) board::drawCell(col, row, *frame);
            platform::waitTicks(2);
            tone(200, 0.2);
        }
    // The whirlpool closes over the boat and leaves open water.
    const std::array<const platform::SpriteBlock*, 6> closing = {
        &sprites.spinFrames[4], &sprites.spinFrames[5],     &sprites.spinFrames[6],
        &sprites.spinFrames[7], &sprites.tileWhirlpoolA, &sprites.tileWater};
    for (const platform::SpriteBlock* frame : closing) {
        if (board::onBoard(col, row)) board::drawCell(col, row, *frame);
        if (frame == &sprites.tileWater) tone(300, 0.4);
        platform::waitTicks(2);
        tone(100, 0.3);
        // The code is Empty from the first closing picture on; moveWhirlpool writes Whirlpool
        // again, on this same cell if it finds no other.
        if (board::onBoard(col, row)) board::board[size_t(col)][size_t(row)] = board::Empty;
    }
}

void moveWhirlpool() {
    clearMessageStrip();
    // The boat stands on the old whirlpool cell, so keeping off its row and
    // column keeps the new one off the boat's as well.
    int col = 0, row = 0;
    board::BoardDealing dealing;
    const bool found = board::findWhirlpoolCell(dealing, level.whirlCol, level.whirlRow,
                                                level.whirlCol, level.whirlRow, col, row);
    // With no such cell the whirlpool stays where it is, under the boat.
    if (found) {
        level.whirlCol = col;
        level.whirlRow = row;
        const std::array<const platform::SpriteBlock*, 9> appearing = {
            &sprites.tileWhirlpoolA, &sprites.spinFrames[7], &sprites.spinFrames[6],
            &sprites.spinFrames[5],     &sprites.spinFrames[4], &sprites.spinFrames[3],
            &sprites.spinFrames[2],     &sprites.spinFrames[1], &sprites.spinFrames[0]};
        // The swallowing pictures in reverse, the tone rising from 75 to 675.
        for (int k = 1; k <= 9; ++k) {
            board::drawCell(col, row, *appearing[size_t(k - 1)]);
            tone(75 * k, 0.1);
            platform::waitTicks(2);
        }
    }
    // Needed in both cases: it ends the animation on the resting picture, or puts back the code
    // that swallowBoat erased.
    setCell(level.whirlCol, level.whirlRow, board::Whirlpool, sprites.tileWhirlpoolA);
    level.whirlRedraw = 1;
    level.tickTime = platform::timeOfDay();
    level.movedSinceStart = 0;
}

void redrawWhirlpool() {
    // This test comes before the flag is cleared, so the request stays pending while the boat
    // covers the whirlpool.
    if (level.whirlCol == level.boatCol && level.whirlRow == level.boatRow) return;
    if (level.whirlRedraw == 0) return;
    level.whirlRedraw = 0;
    // A phase of 1 shows picture A; any other result is stored as 0 and shows picture B.
    level.whirlPhase = 1 + board::drawFrom(2, false);
    if (!board::onBoard(level.whirlCol, level.whirlRow)) return;
    if (level.whirlPhase == 1) {
        board::drawCell(level.whirlCol, level.whirlRow, sprites.tileWhirlpoolA);
    } else {
        level.whirlPhase = 0;
        board::drawCell(level.whirlCol, level.whirlRow, sprites.tileWhirlpoolB);
    }
    level.whirlBlinkCount = 0;
}

void showDoublePoints() {
    platform::hideMouse();
    showMessage("DOUBLE POINTS !");
    platform::showMouse();
}

void refillSea() {
    // applyTileEffect runs after this in the same crossing, so the tile entered no longer scores
    // double.
    level.doublePoints = 0;

    RefillDealing dealing;
    board::dealRefill(dealing, level.whirlCol, level.whirlRow, level.boatRow);

    // advanceMeter fills the meter only when the count equals 20, so a count left above that would
    // never fill it again. A successful crossing then counts as segment 1.
    level.meterCount = 0;
    platform::putBlock(227, 284, sprites.meterEmptyBar);
    level.meterFull = 0;

    game.bonusPoints += 25;
    board::scoreStep();

    // Two countdown steps remain, segments 7 and 8.
    startCountdown(6);
    // If the boat now sinks, sinkBoat skips the flash; a successful step sets this back to 1.
    level.movedSinceStart = 0;
}

void replaceOtherBoats() {
    platform::hideMouse();
    // The lists are used from index 1, hence the limit of size less one.
    const int count = std::clamp(game.otherBoats, 0, int(level.otherBoatCol.size()) - 1);
    for (int k = 1; k <= count; ++k) {
        const int t = 1 + board::drawFrom(6, true);
        setCell(level.otherBoatCol[size_t(k)], level.otherBoatRow[size_t(k)], t,
                board::tileSprite(t));
    }
    // With the count at 0, later countdowns leave these cells alone.
    game.otherBoats = 0;
    platform::showMouse();
}

// Entering another renewing tile sets Passed again, which puts this off by a step, so moveBoat
// does not draw a tile over the boat standing on one.
void restoreRenewingTiles() {
    const int count = std::clamp(level.renewCount, 0, int(level.renewCol.size()) - 1);
    for (int k = 1; k <= count; ++k)
        setCell(level.renewCol[size_t(k)], level.renewRow[size_t(k)], board::RenewingBonus,
                sprites.tileRenewingBonus);
    game.renewState = state::RenewState::None;
}

}  // namespace play
