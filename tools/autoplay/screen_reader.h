// What the autoplayer sees: the game screen read from a runner's dump,
// board cells told apart by comparing them with the sprites of the game
// picture pixel for pixel.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace autoplay {

constexpr int Width = 640, Height = 350;
constexpr int Cols = 9, Rows = 8;

// Cell codes as the game uses them; Boat for any boat sprite, Unknown for a
// cell that shows no tile (an animation frame, text over the board).
enum Code : int {
    Water = 0, Crossing = 7, BonusV = 8, BonusH = 9, Rock = 10, Whirlpool = 12, BigBonus = 13,
    Penalty = 14, EndSquare = 15, Renewing = 18, Boat = 100, Unknown = -1
};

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

// The sprites by name, at their rectangles of the game picture.
namespace sprites {
inline constexpr Sprite boatUp{314, 125, 41, 31}, boatRight{411, 125, 41, 31},
    boatDown{364, 125, 41, 31}, boatLeft{411, 86, 41, 31};
inline constexpr Sprite speedButton{471, 231, 69, 29}, meterFullBar{448, 163, 109, 10},
    meterSegment{448, 184, 14, 9};
inline constexpr Sprite tileEndSquare{345, 237, 40, 31};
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
