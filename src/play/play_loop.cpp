// The play loop.  A pass keeps the whirlpool blinking and the penalty tile
// turning, polls the input once, lets the level clock count down or move the
// boat, and acts on at most one left click: a panel button or a board cell.
// Passes are paced by the input poll (one every 4 ms), so the whirlpool
// blinks at the same rate on every computer.
#include "play/play_loop.h"

#include <optional>

#include "board/board.h"
#include "info/text_viewer.h"
#include "platform/input.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "platform/speaker.h"
#include "play/boat.h"
#include "play/dialogs.h"
#include "play/hazards.h"
#include "play/level_clock.h"
#include "scores/top_ten.h"
#include "state/sound.h"
#include "state/state.h"
#include "resources/sprite_sheet.h"

namespace play {

using board::board;
using state::game;
using state::level;
using state::run;

namespace {

constexpr int BlinkPasses = 200;

// The panel buttons, tested in this order; a click counts only strictly
// inside a button's bounds.
enum class Button { Speed, Scores, Sound, Pause, Catalogue, Directions, Quit };
struct ButtonArea {
    Button button;
    int left, top, right, bottom;   // exclusive
    bool needsSailing;              // usable only while the boat sails
};
constexpr ButtonArea panelButtons[] = {
    {Button::Speed, 143, 30, 203, 56, true},
    {Button::Scores, 324, 322, 408, 340, true},
    {Button::Sound, 323, 299, 407, 318, true},
    {Button::Pause, 227, 298, 311, 318, false},
    {Button::Catalogue, 420, 299, 503, 318, false},
    {Button::Directions, 227, 322, 311, 340, false},
    {Button::Quit, 420, 322, 502, 340, false},
};

constexpr int CellWidth = 41, CellHeight = 31;

bool onWhirlpool() { return level.whirlCol == level.boatCol && level.whirlRow == level.boatRow; }

int& cell(int col, int row) { return board[size_t(col)][size_t(row)]; }

// The whirlpool blinks every 200 passes, and the penalty tile turns with it.
void idleAnimation() {
    ++level.whirlBlinkCount;
    cell(level.whirlCol, level.whirlRow) = board::Whirlpool;
    if (level.whirlBlinkCount < BlinkPasses) return;

    platform::hideMouse();
    ++level.whirlPhase;
    if (level.whirlPhase == 1) {
        platform::setPaletteEntry(13, 1);
        board::drawCell(level.whirlCol, level.whirlRow, state::sprites.tileWhirlpoolA);
        level.whirlBlinkCount = 0;
    } else {
        platform::setPaletteEntry(13, 9);
        level.whirlPhase = 0;
        board::drawCell(level.whirlCol, level.whirlRow, state::sprites.tileWhirlpoolB);
        level.whirlBlinkCount = 0;
    }
    ++game.penaltyFrame;
    if (game.penaltyAnimating == 1) {
        const resources::SpriteSheet& s = state::sprites;
        if (game.penaltyFrame == 1 || game.penaltyFrame == 3) {
            board::drawCell(level.penaltyCol, level.penaltyRow, s.tilePenaltyA);
        } else if (game.penaltyFrame == 2) {
            board::drawCell(level.penaltyCol, level.penaltyRow, s.tilePenaltyB);
        } else {
            board::drawCell(level.penaltyCol, level.penaltyRow, s.tilePenaltyC);
            game.penaltyFrame = 0;
        }
    }
    platform::showMouse();
}

// A document over the game; the screen and the level clock come back as
// they were.
void viewDocument(int document) {
    const std::string keptTime = level.tickTime;
    platform::hideMouse();
    platform::copyPage(0, 1);
    info::viewTextFile(document);
    platform::copyPage(1, 0);
    platform::showMouse();
    level.tickTime = keptTime;
}

// The first enabled button under the pointer acts.  False when the click
// is on none of them, and so on the board (or beside it).
bool pressButton(int x, int y, PassResult& result) {
    for (const ButtonArea& b : panelButtons) {
        if (!(b.left < x && x < b.right && b.top < y && y < b.bottom)) continue;
        const bool sailing = level.boatMotion == state::BoatMotion::Sailing;
        if (level.doublePoints != 0 || (b.needsSailing && !sailing)) continue;
        switch (b.button) {
        case Button::Speed:
            level.doublePoints = 1;
            cell(level.whirlCol, level.whirlRow) = board::Whirlpool;
            showDoublePoints();
            break;
        case Button::Scores:
            platform::hideMouse();
            scores::showTopTen();
            platform::showMouse();
            break;
        case Button::Sound: toggleSound(); break;
        case Button::Pause: pauseGame(); break;
        case Button::Catalogue: viewDocument(2); break;
        case Button::Directions: viewDocument(1); break;
        case Button::Quit:
            if (confirmQuit()) result = PassResult::Quit;
            break;
        }
        return true;
    }
    return false;
}

// The cell whose inside holds the coordinate: k with table[k] < v <
// table[k + 1], k = 1..12, or 0 (on a grid line, or off the tables).
int cellIndex(const std::array<int, 51>& table, int v) {
    for (int k = 1; k <= 12; ++k)
        if (table[size_t(k)] < v && v < table[size_t(k + 1)]) return k;
    return 0;
}

void boardClick(int x, int y) {
    const int col = cellIndex(board::colX, x);
    const int row = cellIndex(board::rowY, y);
    if (col == 0 || row == 0) {
        errorBeep();
        return;
    }
    const bool boatCell = col == level.boatCol && row == level.boatRow;
    if (boatCell && level.boatMotion == state::BoatMotion::Sailing) {
        // The sailing boat cannot be turned: a buzz, even with the sound off.
        platform::playTone(200, 0.9);
        return;
    }
    if (game.otherBoats > 0 && level.boatMotion == state::BoatMotion::Waiting) {
        bool turned = false;
        for (int k = 1; k <= game.otherBoats; ++k) {
            const size_t i = size_t(k);
            if (level.otherBoatCol[i] != col || level.otherBoatRow[i] != row) continue;
            level.otherBoatDir[i] = board::nextClockwise(level.otherBoatDir[i]);
            platform::hideMouse();
            board::drawCell(col, row, board::boatSprite(level.otherBoatDir[i]));
            platform::showMouse();
            turned = true;
        }
        if (turned) return;
    }
    if (boatCell) {
        // During a countdown the cell holds the boat's heading.
        const std::optional<board::Heading> heading = board::headingFromCell(cell(col, row));
        if (!heading) return;
        const board::Heading turned = board::nextClockwise(*heading);
        platform::hideMouse();
        board::drawCell(col, row, board::boatSprite(turned));
        platform::showMouse();
        cell(col, row) = board::headingNumber(turned);
        level.boatDir = turned;
        return;
    }
    const int code = board::onBoard(col, row) ? cell(col, row) : board::Empty;
    if (code == board::Empty) {
        errorBeep();
        return;
    }
    const int turned = board::rotatedCode(code);
    if (turned == board::Empty) return;
    platform::hideMouse();
    board::drawCell(col, row, board::tileSprite(turned));
    platform::showMouse();
    cell(col, row) = turned;
}

}  // namespace

PassResult playPass() {
    int mouseX = 0, mouseY = 0;
    platform::getMousePosition(mouseX, mouseY);
    if (game.endSquareState == state::EndSquareState::Reached) game.levelOver = 1;
    if (game.levelOver == 1) return PassResult::LevelOver;

    if (!onWhirlpool()) idleAnimation();

    int keyAscii = 0, keyScan = 0, leftPresses = 0, rightPresses = 0;
    platform::pollInput(keyAscii, keyScan, leftPresses, rightPresses);

    if (level.doublePoints == 0 && platform::bios::Escape.is(keyAscii, keyScan))
        return confirmQuit() ? PassResult::Quit : PassResult::Continue;

    // The move tick comes on every pass while double points run.
    const int elapsed = elapsedSecondsDigit();
    const int tickThreshold = level.doublePoints == 1 ? 0 : 1;
    if (level.boatMotion == state::BoatMotion::Sailing && elapsed >= tickThreshold) {
        moveBoat();
        level.tickTime = platform::timeOfDay();
        if (level.doublePoints == 1) {
            platform::waitTicks(1);
            level.tickTime = platform::timeOfDay();
        }
    }
    if (game.levelOver == 1) return PassResult::Continue;
    if (level.boatMotion == state::BoatMotion::Waiting && elapsed >= 1) countdownStep();

    if (leftPresses == 0) return PassResult::Continue;
    platform::getMousePosition(mouseX, mouseY);
    PassResult result = PassResult::Continue;
    if (!pressButton(mouseX, mouseY, result)) boardClick(mouseX, mouseY);
    return result;
}

PlayOutcome playLoop() {
    for (;;) {
        switch (playPass()) {
        case PassResult::Continue: break;
        case PassResult::LevelOver: return PlayOutcome::LevelOver;
        case PassResult::Quit: return PlayOutcome::Quit;
        }
    }
}

void errorBeep() {
    state::tone(200, 0.3);
}

std::vector<platform::PointerStop> keyboardPointerStops() {
    board::fillPixelTables();
    std::vector<platform::PointerStop> stops;
    for (int row = 1; row <= board::Rows; ++row)
        for (int col = 1; col <= board::Columns; ++col)
            stops.push_back({board::colX[size_t(col)] + CellWidth / 2,
                             board::rowY[size_t(row)] + CellHeight / 2});
    for (const ButtonArea& b : panelButtons)
        stops.push_back({(b.left + b.right) / 2, (b.top + b.bottom) / 2});
    return stops;
}

}  // namespace play
