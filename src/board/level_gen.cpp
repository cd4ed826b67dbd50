/*
 * Copies one freshly dealt level into the shared level and game state, then puts the boat on the
 * board. The deal comes first, since what follows reads its result. The boat's own cell is drawn
 * and set last, from the state just filled in.
 */
#include "board/level_gen.h"

#include "board/board.h"
#include "board/deal.h"
#include "state/state.h"

namespace board {

void generateLevel() {
    const int level = state::game.level;
    const bool bonusRound = state::game.bonusRound != 0;
    state::LevelState& p = state::level;
    state::GameState& g = state::game;

    p.elapsedTime = "        ";
    p.tickTime = "        ";
    p.nowTime = "        ";

    BoardDealing dealing;
    DealtLevel dealt;
    dealLevel(level, bonusRound, dealing, dealt);

    p.obstacleCount = dealt.rocks;
    p.boatCol = dealt.boatCol;
    p.boatRow = dealt.boatRow;
    // A bonus round keeps the other boats' cells of the level before.
    if (bonusRound) {
        g.otherBoats = 0;
    } else {
        g.otherBoats = dealt.otherBoats;
        p.otherBoatCol = dealt.otherBoatCol;
        p.otherBoatRow = dealt.otherBoatRow;
        p.otherBoatDir = dealt.otherBoatDir;
    }
    p.bonusItemCount = dealt.bigBonuses;
    // The penalty's and the end square's cells stay as they were on a level
    // without them.
    g.penaltyAnimating = dealt.penalty ? 1 : 0;
    if (dealt.penalty) {
        p.penaltyCol = dealt.penaltyCol;
        p.penaltyRow = dealt.penaltyRow;
    }
    g.endSquareState =
        dealt.endSquare ? state::EndSquareState::ToReach : state::EndSquareState::None;
    if (dealt.endSquare) {
        p.endSquareCol = dealt.endSquareCol;
        p.endSquareRow = dealt.endSquareRow;
    }
    p.renewCount = dealt.renewCount;
    p.renewCol = dealt.renewCol;
    p.renewRow = dealt.renewRow;

    p.meterCount = 0;
    // The heading has to be stored before the next two lines, which take both the sprite and the
    // tile under the boat from it. A vertical heading leaves StraightVertical in the cell, and a
    // horizontal one StraightHorizontal.
    p.boatDir = dealt.boatDir;
    drawCell(p.boatCol, p.boatRow, boatSprite(p.boatDir));
    board[p.boatCol][p.boatRow] = isVertical(p.boatDir) ? StraightVertical : StraightHorizontal;
}

}  // namespace board
