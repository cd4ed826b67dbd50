// Every shared variable of the game, in one place, in the groups the game
// itself knows: what start-up makes once, the game, the level and the score
// table.  Each group has one reset that sets every field, so the program can
// run twice in one process; the game's own steps (start-up, newGame,
// startLevel) then give the fields their described values.
//
// The layers above reach these by their own names too: board::board,
// board::colX, board::randomState, scores::scoreTable (using-declarations in
// their headers), so the rules read as they are written.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "resources/sprite_sheet.h"
#include "state/heading.h"
#include "toolkit/font_file.h"

namespace state {

// ---- What start-up makes once; it lasts for the whole run. ----

struct RunState {
    // The colour arguments of the text routines: foreground and background
    // equal, made once at start-up.
    int colourPair4 = 0, colourPair0 = 0, colourPair1 = 0, colourPair15 = 0;
    int colourPair14 = 0, colourPair9 = 0, colourPair7 = 0, colourPair12 = 0;
    int mouseButtons = 0;   // result of the mouse reset; never tested
    // Display start addresses of page 0 and page 1.
    std::array<uint32_t, 2> pageStart{0, 0};

    // The game's font, loaded once.
    toolkit::FontStore fontStore;
    int fontId = 0;
    int fontStatus = 0;

    // The boat facts: elements 1..33 a shuffled order, and how many have
    // been shown (it keeps counting across games).
    std::array<int, 34> factOrder{};
    int factIndex = 0;

    int soundOff = 0;     // flipped only by the sound switch
    int freshStart = 0;   // 1 until the first level of the run has started
    int firstRun = 0;     // the score file was made at this start
};

extern RunState run;
// Every tile, boat, frame and panel picture, cut from the game screen.
extern resources::SpriteSheet sprites;
// Pixel tables (element 0 unused): the left x of column k, the top y of
// row k, the left x of meter segment k.
extern std::array<int, 51> colX;
extern std::array<int, 51> rowY;
extern std::array<int, 43> meterX;
// The program's one random generator (24 bits); 327680 at program start.
extern uint32_t randomState;

void resetRun();
// The eight colour pairs of start-up, foreground and background equal.
void makeColourPairs();

// ---- What lasts for one game; newGame gives it its first values. ----
// Points are whole numbers held as doubles.

// Whether the level has an ending square, and whether the boat reached it.
enum class EndSquareState { None, ToReach, Reached };
// The renewing-bonus cells: as dealt; one passed in this step; coming back
// after the next step.
enum class RenewState { None, Passed, ComingBack };

struct GameState {
    int level = 1;
    double score = 0;
    double bonusThreshold = 2500;
    int bonusRound = 0;
    int gameCompleted = 0;
    int levelOver = 0;
    RenewState renewState = RenewState::None;
    int otherBoats = 0;          // 0..3
    int penaltyAnimating = 0;
    int penaltyFrame = 0;        // 0..4
    EndSquareState endSquareState = EndSquareState::None;

    // Set up for every level.
    double pointsNeeded = 0;
    double bonusPoints = 0;
};

extern GameState game;

void resetGame();

// ---- What a level sets up and its play changes (startLevel, generateLevel). ----

// The boat waits for the level clock's countdown, or sails.
enum class BoatMotion { Waiting, Sailing };

// Tables of items are used from element 1.
struct LevelState {
    int boatCol = 0, boatRow = 0;
    Heading boatDir{};   // none until the level places the boat
    BoatMotion boatMotion = BoatMotion::Waiting;
    int clockSegments = 0;
    int doublePoints = 0;
    int movedSinceStart = 0;
    int meterCount = 0, meterFull = 0;

    int obstacleCount = 0;
    int bonusItemCount = 0;
    std::array<int, 6> otherBoatCol{}, otherBoatRow{};
    std::array<Heading, 6> otherBoatDir{};
    int penaltyCol = 0, penaltyRow = 0;
    int endSquareCol = 0, endSquareRow = 0;
    int renewCount = 0;
    std::array<int, 6> renewCol{}, renewRow{};

    // The whirlpool; its cell carries over into the next level's placement.
    int whirlCol = 0, whirlRow = 0;
    int whirlPhase = 0, whirlBlinkCount = 0, whirlRedraw = 0;

    // The level clock: times of day as "hh:mm:ss".  The tick test compares
    // tickTime with the time of day as numbers; it writes nowTime and all of
    // elapsedTime only where a length is not the clock's own, and otherwise
    // only elapsedTime's last character, the digit it read.
    std::string tickTime = "        ", nowTime = "        ", elapsedTime = "        ";
};

extern LevelState level;

// The sea: board[col][row], the board proper columns 1..9 and rows 1..8,
// each cell holding one cell code.
using Cells = std::array<std::array<int, 13>, 13>;
extern Cells board;

void resetLevel();

// ---- The top-ten table, read from KELPAR.SCR each time it is shown. ----

// Rows 1..10 are the table, best first; row 11 is the working row for a new
// entry; rows 0 and 12 are unused.
struct ScoreTable {
    std::array<std::string, 13> hiName, hiScore, hiLevel, hiDate;
};

extern ScoreTable scoreTable;

void resetScoreTable();

// ---- All of it, as at program start. ----
void resetAll();

}  // namespace state
