// The state of a game and of the level being played: plain shared
// variables, reset by the new-game step and by every level start.
#pragma once

#include <array>
#include <string>

namespace shell {

// What lasts for one game.  Points are whole numbers held as doubles.
struct GameState {
    int level = 1;
    double score = 0;
    double bonusThreshold = 2500;
    int bonusRound = 0;
    int gameCompleted = 0;
    int levelOver = 0;
    int renewState = 0;          // 0..2, the renewing-bonus cells
    int otherBoats = 0;          // 0..3
    int penaltyAnimating = 0;
    int penaltyFrame = 0;        // 0..4
    int endSquareState = 0;      // 0 none, 1 to be reached, 2 reached

    // Set up for every level.
    double pointsNeeded = 0;
    double bonusPoints = 0;
};

// What a level sets up and its play changes.  Tables of items are used
// from element 1.
struct PlayState {
    int boatCol = 0, boatRow = 0, boatDir = 0;   // heading 1 up, 2 right, 3 down, 4 left
    int boatMoving = 0;
    int clockSegments = 0;
    int doublePoints = 0;
    int movedSinceStart = 0;
    int meterCount = 0, meterFull = 0;

    int obstacleCount = 0;
    int bonusItemCount = 0;
    std::array<int, 6> otherBoatCol{}, otherBoatRow{}, otherBoatDir{};
    int penaltyCol = 0, penaltyRow = 0;
    int endSquareCol = 0, endSquareRow = 0;
    int renewCount = 0;
    std::array<int, 6> renewCol{}, renewRow{};

    // The whirlpool; its cell carries over into the next level's placement.
    int whirlCol = 0, whirlRow = 0;
    int whirlPhase = 0, whirlBlinkCount = 0, whirlRedraw = 0;

    // The level clock: times of day as "hh:mm:ss".
    std::string tickTime = "        ", nowTime = "        ", elapsedTime = "        ";
};

extern GameState game;
extern PlayState play;

}  // namespace shell
