/*
 * Puts the next fact in a window over the playing screen and holds the game until a key or click.
 * Page 1 keeps the untouched screen meanwhile, so that copy is made before any drawing and copied
 * back at the end. The place in the facts lives in the shared run state, so each call moves one
 * step on. The shared game state chooses the prompt and whether a timed note about the ending
 * square follows.
 */
#include "info/boat_facts.h"

#include <array>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/speaker.h"
#include "platform/text_lines.h"
#include "toolkit/waits.h"
#include "state/sound.h"
#include "state/state.h"
#include "state/game_text.h"
#include "resources/sprite_sheet.h"
#include "toolkit/cell_text.h"
#include "toolkit/window.h"

namespace info {

using state::game;
using state::run;

namespace {

// More than the window shows; a line is drawn as it stands, clipped only
// by the edge of the page.
constexpr size_t FactLineLength = 80;

// The four lines of fact `number` (1..33); lines the file lacks are blank.
std::array<std::string, FactLines> readFact(int number) {
    std::vector<std::string> lines;
    // Asks for no more lines than the fact's own last one: for fact 2 that is 8 lines, of which
    // the loop below takes lines[4] to lines[7].
    platform::readTextLines(FactsFileName, size_t(number) * FactLines, FactLineLength, lines);
    std::array<std::string, FactLines> fact;
    for (size_t i = 0; i < FactLines; ++i) {
        const size_t line = size_t(number - 1) * FactLines + i;
        if (line < lines.size()) fact[i] = lines[line];
    }
    return fact;
}

void factsWindow(int shadow, int titleColour, const std::string& text) {
    int top = 7, left = 32, bottom = 15, right = 74, frameStyle = 1, frameFg = 7, frameBg = 7;
    int explode = -1, shadowA = 1, shadowB = 16;
    std::string title = text;
    toolkit::drawWindow(top, left, bottom, right, frameStyle, frameFg, frameBg, explode, shadow,
                        shadowA, shadowB, titleColour, title);
}

void prompt(const std::string& text, int x, int y, int colour) {
    state::drawShadowedText(text, x, y, colour, run.colourPair0, 2);
}

}  // namespace

void showBoatFacts() {
    platform::copyPage(0, 1);

    // The facts come in the order made at start-up, round and round.
    if (run.factIndex == FactCount) run.factIndex = 0;
    // Raised before use, so the order is read from entry 1 to 33: an index of 33 has just gone
    // back to 0 and becomes 1 here.
    ++run.factIndex;
    const int factNumber = run.factOrder[size_t(run.factIndex)];
    const auto factLines = readFact(factNumber);

    factsWindow(1, 0, " BOAT FACTS ");
    platform::drawBox(255, 87, 584, 155, 1, true);
    platform::drawBox(255, 87, 584, 155, 9, false);
    platform::drawBox(254, 87, 583, 155, 9, false);
    platform::drawBox(253, 86, 585, 156, 0, false);
    platform::drawBox(239, 69, 600, 224, 15, false);

    if (game.bonusRound == 0) {
        prompt("CLICK MOUSE ", 300, 154, run.colourPair4);
        prompt("TO BEGIN PLAY", 280, 180, run.colourPair4);
    } else {
        prompt("CLICK MOUSE FOR", 260, 154, run.colourPair4);
        prompt("BONUS ROUND !!!", 280, 180, run.colourPair14);
    }
    // Rows start at y 94, 107, 120 and 133, inside the filled box, which ends at 155.
    for (int i = 0; i < FactLines; ++i)
        toolkit::printTextAtPixel(factLines[size_t(i)], 263, 94 + 13 * i, 9, 1);

    state::toneRun(100, 400, 25, 0.1);

    // Keys pressed before the window came do not start the level.
    toolkit::drainInput();
    platform::flushKeys();
    toolkit::waitForKeyOrClick();

    // This note takes the fact window's place and goes by itself after three seconds; input that
    // came meanwhile is drained, so it does not carry over into the level.
    if (game.endSquareState == state::EndSquareState::ToReach) {
        factsWindow(0, 4, " NOTE... ");
        prompt("On this level you", 247, 84, run.colourPair14);
        prompt("MUST end your boat", 247, 112, run.colourPair14);
        prompt("in ending square !", 247, 140, run.colourPair14);
        platform::putBlock(394, 182, state::sprites.tileEndSquare);
        state::tone(500, 1);
        platform::waitSeconds(3);
        toolkit::drainInput();
    }

    platform::copyPage(1, 0);
    platform::waitTicks(5);
}

}  // namespace info
