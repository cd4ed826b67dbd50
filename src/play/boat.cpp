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
#include "state/state.h"
#include "resources/sprite_sheet.h"

namespace play {

using board::Heading;
using state::game;
using state::level;
using state::run;
using state::sprites;

namespace {

constexpr int MeterSegments = 20;

// How a cell takes a boat that enters it.
enum class Entry { None, Turn, Straight };

// A bend turns the boat: entered in heading h with code `code`, it leaves in `heading`.
struct Bend {
    int code;
    Heading heading;
};
// Indexed by the heading's number 1..4 (element 0 unused).
constexpr std::array<std::array<Bend, 2>, 5> bends = {{
    {{{0, Heading{}}, {0, Heading{}}}},
    {{{board::BendLeftBottom, Heading::Left}, {board::BendBottomRight, Heading::Right}}},   // up
    {{{board::BendLeftTop, Heading::Up}, {board::BendLeftBottom, Heading::Down}}},          // right
    {{{board::BendLeftTop, Heading::Left}, {board::BendTopRight, Heading::Right}}},         // down
    {{{board::BendTopRight, Heading::Up}, {board::BendBottomRight, Heading::Down}}},        // left
}};

// The codes that stop a boat about to cross the edge in heading h: the
// cell on the far side has no channel on the side it would enter by.
constexpr std::array<std::array<int, 6>, 5> stopping = {{
    {{0, 0, 0, 0, 0, 0}},
    {{0, 1, 3, 6, 9, 10}},
    {{0, 3, 4, 5, 8, 10}},
    {{0, 2, 4, 6, 9, 10}},
    {{0, 1, 2, 5, 8, 10}},
}};

// The row of a table for a heading; only for one of the four.
size_t tableRow(Heading h) { return size_t(board::headingNumber(h)); }

bool onBoard(int col, int row) {
    return col >= 1 && col <= board::Columns && row >= 1 && row <= board::Rows;
}

int& cell(int col, int row) { return board::board[size_t(col)][size_t(row)]; }

// Which way a cell of `code` takes a boat entering it in heading h;
// newHeading is the heading it leaves in.
Entry entryFor(Heading h, int code, Heading& newHeading) {
    newHeading = h;
    if (!board::isHeading(h)) return Entry::None;
    for (const Bend& bend : bends[tableRow(h)])
        if (bend.code == code) {
            newHeading = bend.heading;
            return Entry::Turn;
        }
    const bool vertical = board::isVertical(h);
    switch (code) {
    case board::StraightVertical:
    case board::BonusVertical: return vertical ? Entry::Straight : Entry::None;
    case board::StraightHorizontal:
    case board::BonusHorizontal: return vertical ? Entry::None : Entry::Straight;
    case board::Crossing:
    case board::BigBonus:
    case board::Penalty:
    case board::EndSquare:
    case board::RenewingBonus: return Entry::Straight;
    default: return Entry::None;
    }
}

bool stopsAtEdge(Heading h, int code) {
    if (!board::isHeading(h)) return false;
    for (int c : stopping[tableRow(h)])
        if (c == code) return true;
    return false;
}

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
    if (onBoard(col, row)) board::drawCell(col, row, sprite);
}

void drawBoat(Heading heading) { drawAt(level.boatCol, level.boatRow, board::boatSprite(heading)); }

void tone(int frequency, double ticks) {
    if (!run.soundOff) platform::playTone(frequency, ticks);
}

// Tones from `from` to `to` inclusive in steps of `step` (negative to fall).
void toneRun(int from, int to, int step, double ticks) {
    for (int f = from; step > 0 ? f <= to : f >= to; f += step) tone(f, ticks);
}

void bonusStraightPassed(int code) {
    if (code != board::BonusVertical && code != board::BonusHorizontal) return;
    game.bonusPoints += 15;
    toneRun(300, 500, 20, 0.1);
}

// The tile that flashes under a sinking boat: codes without a picture of
// their own show nothing.
const platform::SpriteBlock* flashSprite(int code) {
    if ((code >= board::BendLeftTop && code <= board::BonusHorizontal) ||
        code == board::BigBonus || code == board::Penalty || code == board::RenewingBonus)
        return &board::tileSprite(code);
    return nullptr;
}

// The boat cannot enter the cell ahead: a flash of the tile it stood on
// (not on the first step since a countdown, nor on the whirlpool), a spin
// and the sinking frames.  The level is over.
void sinkBoat(int leftCode) {
    if (level.doublePoints == 1) clearMessageStrip();
    platform::putBlock(130, 24, sprites.clockBackground);
    const bool onWhirlpool = level.boatCol == level.whirlCol && level.boatRow == level.whirlRow;
    if (level.movedSinceStart == 1 && !onWhirlpool) {
        const platform::SpriteBlock* tile = flashSprite(leftCode);
        for (int k = 0; k < 5; ++k) {
            if (tile) drawAt(level.boatCol, level.boatRow, *tile);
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
    if (stopsAtEdge(h, targetCode)) {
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
    switch (entryFor(h, targetCode, newHeading)) {
    case Entry::Turn:
        drawBoat(newHeading);
        level.boatDir = newHeading;
        level.doublePoints = 0;
        clearMessageStrip();
        return true;
    case Entry::Straight:
        drawBoat(h);
        clearMessageStrip();
        // Across the top the doubled tile bonus is already over; across the
        // other edges the tile still scores double.
        if (h == Heading::Up) level.doublePoints = 0;
        applyTileEffect(targetCode, StepVariant::Across);
        level.doublePoints = 0;
        bonusStraightPassed(targetCode);
        return true;
    case Entry::None:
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
    switch (entryFor(h, targetCode, newHeading)) {
    case Entry::Turn:
        level.boatCol = col;
        level.boatRow = row;
        drawBoat(newHeading);
        level.boatDir = newHeading;
        return true;
    case Entry::Straight:
        level.boatCol = col;
        level.boatRow = row;
        drawBoat(h);
        applyTileEffect(targetCode, StepVariant::Within);
        bonusStraightPassed(targetCode);
        return true;
    case Entry::None: return false;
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
    const bool boatOnBoard = onBoard(level.boatCol, level.boatRow);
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
    if (game.renewState == 2) restoreRenewingTiles();
    if (game.renewState == 1) game.renewState = 2;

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
        game.bonusPoints += level.doublePoints == 1 ? 100 : 50;
        if (variant == StepVariant::Within) game.penaltyAnimating = 0;
        toneRun(300, 800, 25, 0.1);
        break;
    case board::Penalty:
        game.score -= 100;
        game.penaltyAnimating = 0;
        toneRun(700, 310, -15, 0.1);
        break;
    case board::EndSquare:
        game.endSquareState = 2;
        game.bonusPoints += 50;
        toneRun(800, 200, -10, 0.1);
        break;
    case board::RenewingBonus:
        game.renewState = 1;
        game.bonusPoints += level.doublePoints == 1 ? 30 : 15;
        toneRun(500, 695, 15, 0.1);
        break;
    default: break;
    }
}

}  // namespace play
