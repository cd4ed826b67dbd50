#include "play/boat.h"

#include <array>

#include "board/board.h"
#include "board/status_panel.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/speaker.h"
#include "play/hazards.h"
#include "play/level_clock.h"
#include "play/message_strip.h"
#include "state/sound.h"
#include "state/state.h"
#include "resources/sprite_sheet.h"

namespace play {

using board::Heading;
using state::game;
using state::level;
using state::run;
using state::sprites;
using state::tone;
using state::toneRun;

namespace {

constexpr int MeterSegments = 20;

int& cell(int col, int row) { return board::board[size_t(col)][size_t(row)]; }

// The boat stands on the edge its heading points to.
bool atEdge(Heading h) {
    switch (h) {
    case Heading::Up: return level.boatRow == 1;
    case Heading::Right: return level.boatCol == board::Columns;
    case Heading::Down: return level.boatRow == board::Rows;
    case Heading::Left: return level.boatCol == 1;
    default: return false;
    }
}

void drawAt(int col, int row, const platform::SpriteBlock& sprite) {
    if (board::onBoard(col, row)) board::drawCell(col, row, sprite);
}

void drawBoat(Heading heading) { drawAt(level.boatCol, level.boatRow, board::boatSprite(heading)); }

// The boat cannot enter the cell ahead: a flash of the tile it stood on
// (not on the first step since a countdown, nor on the whirlpool), a spin
// and the sinking frames.  The level is over.
void sinkBoat(int leftCode) {
    if (level.doublePoints == 1) clearMessageStrip();
    platform::putBlock(130, 24, sprites.clockBackground);
    const bool onWhirlpool = level.boatCol == level.whirlCol && level.boatRow == level.whirlRow;
    if (level.movedSinceStart == 1 && !onWhirlpool) {
        const bool flashes = board::cellKind(leftCode).flashes;
        for (int k = 0; k < 5; ++k) {
            if (flashes) drawAt(level.boatCol, level.boatRow, board::tileSprite(leftCode));
            tone(100, 0.2);
            platform::waitTicks(3);
            drawBoat(level.boatDir);
            tone(100, 0.2);
            platform::waitTicks(1);
        }
    }
    for (int k = 0; k < 3; ++k)
        for (Heading heading : board::headingsClockwise) {
            drawBoat(heading);
            tone(100, 0.1);
            platform::waitTicks(2);
        }
    const std::array<std::pair<const platform::SpriteBlock*, int>, 4> frames = {
        {{&sprites.sinkFrames[0], 6}, {&sprites.sinkFrames[1], 4}, {&sprites.sinkFrames[2], 4},
         {&sprites.sinkFrames[3], 4}}};
    for (const auto& [frame, wait] : frames) {
        drawAt(level.boatCol, level.boatRow, *frame);
        platform::waitTicks(wait);
    }
    drawAt(level.boatCol, level.boatRow, sprites.tileWater);
    platform::waitSeconds(1);
    game.levelOver = 1;
}

// A step across the edge the boat stands on, to the cell on the far side.
// True when the boat entered it.
bool stepAcrossEdge(Heading h) {
    int col = level.boatCol, row = level.boatRow;
    switch (h) {
    case Heading::Up: row = board::Rows; break;
    case Heading::Right: col = 1; break;
    case Heading::Down: row = 1; break;
    default: col = board::Columns; break;
    }
    const int targetCode = cell(col, row);
    if (board::stopsAtEdge(h, targetCode)) {
        level.movedSinceStart = 0;
        return false;
    }
    drawAt(level.boatCol, level.boatRow, sprites.tileWater);
    cell(level.boatCol, level.boatRow) = board::Empty;
    level.boatCol = col;
    level.boatRow = row;
    if (level.meterFull == 1) {
        refillSea();
        level.whirlBlinkCount = -300;
    }

    Heading newHeading = h;
    switch (board::entryFor(h, targetCode, newHeading)) {
    case board::Entry::Turn:
        drawBoat(newHeading);
        level.boatDir = newHeading;
        level.doublePoints = 0;
        clearMessageStrip();
        return true;
    case board::Entry::Straight:
        drawBoat(h);
        clearMessageStrip();
        // Across the top the doubled tile bonus is already over; across the
        // other edges the tile still scores double.
        if (h == Heading::Up) level.doublePoints = 0;
        applyTileEffect(targetCode, StepVariant::Across);
        level.doublePoints = 0;
        return true;
    case board::Entry::None:
        // The whirlpool cannot be entered across an edge: the boat stands,
        // undrawn, on its cell and sinks there.
        return false;
    }
    return false;
}

// A step to the cell ahead inside the board.  True when the boat entered
// it; leftCode is the code of the cell it left.
bool stepWithin(Heading h, int& leftCode) {
    drawAt(level.boatCol, level.boatRow, sprites.tileWater);
    leftCode = cell(level.boatCol, level.boatRow);
    cell(level.boatCol, level.boatRow) = board::Empty;

    int col = level.boatCol, row = level.boatRow;
    switch (h) {
    case Heading::Up: --row; break;
    case Heading::Right: ++col; break;
    case Heading::Down: ++row; break;
    default: --col; break;
    }
    const int targetCode = cell(col, row);

    if (targetCode == board::Whirlpool) {
        board::drawCell(col, row, sprites.tileWater);
        level.boatCol = col;
        level.boatRow = row;
        swallowBoat();
        moveWhirlpool();
        level.boatCol = level.whirlCol;
        level.boatRow = level.whirlRow;
        drawBoat(h);
        // A countdown follows, during which a click on the boat turns it: its
        // cell holds the heading.
        cell(level.boatCol, level.boatRow) = board::headingNumber(h);
        level.boatDir = h;
        startCountdown(4);
        level.movedSinceStart = 0;
        return true;
    }

    Heading newHeading = h;
    switch (board::entryFor(h, targetCode, newHeading)) {
    case board::Entry::Turn:
        level.boatCol = col;
        level.boatRow = row;
        drawBoat(newHeading);
        level.boatDir = newHeading;
        return true;
    case board::Entry::Straight:
        level.boatCol = col;
        level.boatRow = row;
        drawBoat(h);
        applyTileEffect(targetCode, StepVariant::Within);
        return true;
    case board::Entry::None: return false;
    }
    return false;
}

void advanceMeter() {
    ++level.meterCount;
    level.movedSinceStart = 1;
    if (level.meterCount == MeterSegments) {
        level.meterFull = 1;
        platform::putBlock(313, 284, sprites.meterFullBar);
        toneRun(500, 600, 5, 0.2);
    }
    // Steps beyond the twentieth, while the refill waits, draw nothing.
    if (level.meterCount > 0 && level.meterCount <= MeterSegments)
        platform::putBlock(board::meterX[size_t(level.meterCount)], 285, sprites.meterSegment);
}

}  // namespace

void moveBoat() {
    const Heading h = level.boatDir;
    bool moved = false, wrapped = false;
    int leftCode = board::Empty;
    platform::hideMouse();

    // A boat off the board (never in play) has no cell ahead and sinks.
    const bool boatOnBoard = board::onBoard(level.boatCol, level.boatRow);
    if (boatOnBoard && board::isHeading(h) && atEdge(h)) {
        moved = stepAcrossEdge(h);
        wrapped = true;
    }
    if (wrapped) {
        platform::waitTicks(2);
        level.tickTime = platform::timeOfDay();
        level.whirlBlinkCount = -300;
    } else if (boatOnBoard && board::isHeading(h)) {
        moved = stepWithin(h, leftCode);
    }

    // The renewing tiles come back one step after one of them was passed.
    if (game.renewState == state::RenewState::ComingBack) restoreRenewingTiles();
    if (game.renewState == state::RenewState::Passed)
        game.renewState = state::RenewState::ComingBack;

    if (!moved) sinkBoat(leftCode);
    if (moved) {
        board::scoreStep();
        redrawWhirlpool();
        advanceMeter();
    }

    tone(200, 0.5);
    if (wrapped) level.tickTime = platform::timeOfDay();
    platform::showMouse();
}

void applyTileEffect(int code, StepVariant variant) {
    switch (code) {
    case board::BigBonus:
        // Passed inside the board, the chest also stops the mine's animation.
        if (variant == StepVariant::Within) game.penaltyAnimating = 0;
        break;
    case board::Penalty: game.penaltyAnimating = 0; break;
    case board::EndSquare: game.endSquareState = state::EndSquareState::Reached; break;
    case board::RenewingBonus: game.renewState = state::RenewState::Passed; break;
    default: break;
    }
    const board::Passage& passage = board::cellKind(code).passage;
    if (passage.points < 0)
        game.score += passage.points;
    else
        game.bonusPoints += passage.points * (passage.doubles && level.doublePoints == 1 ? 2 : 1);
    if (passage.toneStep != 0) toneRun(passage.toneFrom, passage.toneTo, passage.toneStep, 0.1);
}

}  // namespace play
