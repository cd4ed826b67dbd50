// What the autoplayer sees: the game screen read from a runner's dump,
// board cells told apart by comparing them with the sprites of the game
// picture pixel for pixel.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "board/board.h"
#include "board/cell_codes.h"
#include "platform/screen.h"

namespace autoplay {

constexpr int Width = platform::ScreenWidth, Height = platform::ScreenHeight;
constexpr int Cols = board::Columns, Rows = board::Rows;

// Cells hold the game's own codes (board/cell_codes.h); Boat stands for any
// boat sprite, Unknown for a cell that shows no tile (an animation frame,
// text over the board).
using board::BigBonus;
using board::BonusHorizontal;
using board::BonusVertical;
using board::Crossing;
using board::Empty;
using board::EndSquare;
using board::Penalty;
using board::RenewingBonus;
using board::Rock;
using board::Whirlpool;
constexpr int Boat = board::OtherBoat, Unknown = -1;

// One page of attribute bytes.
struct Page {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(size_t(Width) * Height);
    uint8_t at(int x, int y) const { return pixels[size_t(y) * Width + x]; }
};

struct Sprite {
    int x1, y1, w, h;   // where it lies on the game picture
};

// The sprites of the game picture (KELPAR.OV2) that the reader compares with.
class SpriteSet {
public:
    // Decodes the picture; false with `error` when it cannot.
    bool load(const std::string& path, std::string& error);
    // Whether the sprite stands with its top-left corner at (x, y) of `page`.
    bool shows(const Page& page, const Sprite& sprite, int x, int y) const;

private:
    Page picture;
};

// A sprite of the game's sprite table (resources::spriteRects), by its index
// or its name.
constexpr Sprite spriteAt(size_t index) {
    const resources::SpriteRect& r = resources::spriteRects[index];
    return {r.x1, r.y1, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1};
}
constexpr Sprite spriteNamed(std::string_view name) { return spriteAt(resources::spriteIndex(name)); }

// The sprites the reader looks for besides the tiles.
namespace sprites {
inline constexpr Sprite boatUp = spriteNamed("boatUp"), boatRight = spriteNamed("boatRight"),
                        boatDown = spriteNamed("boatDown"), boatLeft = spriteNamed("boatLeft");
inline constexpr Sprite speedButton = spriteNamed("speedButton"),
                        meterFullBar = spriteNamed("meterFullBar"),
                        meterSegment = spriteNamed("meterSegment");
inline constexpr Sprite tileEndSquare = spriteNamed("tileEndSquare");
}  // namespace sprites

int cellX(int col);   // col 1..9
int cellY(int row);   // row 1..8

enum class Screen {
    Play,          // the board with its tiles
    Directions,    // the text viewer, closed with Esc
    BoatFacts,     // the boat-facts window, waiting for a click
    BonusFacts,    // the same before a bonus round
    Note,          // the end-square note
    Completion,    // all thirty levels done, waiting for a click
    TopTenWait,    // the table with its click prompt
    Initials,      // the initials field
    PlayAgain,     // the play-again question
    Other          // results, animations: nothing to do
};

struct View {
    Screen screen = Screen::Other;
    std::array<std::array<int, Rows + 1>, Cols + 1> code{};   // [col][row], 1-based
    std::array<std::array<int, Rows + 1>, Cols + 1> heading{};   // of a boat sprite
    int boats = 0, boatCol = 0, boatRow = 0, boatDir = 0;   // the last boat found
    bool sailing = false;    // the speed button shows: the boat sails
    bool meterFull = false;  // a sea refill waits for the next edge crossing
    int meter = 0;           // the segments shown on the meter, 20 when it is full
    int endCol = 0, endRow = 0;   // the end square, 0 when none shows
};

// Reads page 0 of a dump file (640 x 350 bytes of page 0, then page 1, then
// the palette).  False when the file is short.
bool readDump(const std::string& path, Page& page);

View readView(const SpriteSet& sheet, const Page& page);

}  // namespace autoplay
