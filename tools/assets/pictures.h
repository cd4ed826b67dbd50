// The artwork of the two pictures: every sprite of the game screen drawn on
// its own small canvas and the two full pictures.
#pragma once

#include <string>
#include <vector>

#include "board/cell_codes.h"
#include "canvas.h"
#include "resources/sprite_sheet.h"

namespace assets {

// Colours of the artwork.  Attribute 9 shows light cyan and attribute 13
// light blue (blinking to blue) whenever the game screen is on the monitor.
namespace ink {
constexpr int Black = 0, Blue = 1, Green = 2, Cyan = 3, Red = 4, Magenta = 5, Brown = 6,
              Grey = 7, DarkGrey = 8, LightCyanField = 9, LightGreen = 10, LightCyan = 11,
              LightRed = 12, Whirl = 13, Yellow = 14, White = 15;
}

// Channel sides of a tile, as the game's table of cell facts names them.
using board::AllSides;
using board::SideBottom;
using board::SideLeft;
using board::SideRight;
using board::SideTop;

constexpr int CellWidth = 41, CellHeight = 31;

// --- tiles (picture_tiles.cpp) ----------------------------------------
// Sides a cell code's picture opens its channel on (the `art` of the game's
// table of cell facts; none for water, rock and unknown codes).
int channelSides(int cellCode);
Canvas drawWaterTile();
// The plain channel tiles, the bends, straights and crossing (and the
// ground of the special tiles).
Canvas drawChannelTile(int cellCode);
Canvas drawBonusStraight(bool vertical);
Canvas drawBigBonus();
Canvas drawRenewingBonus();
Canvas drawPenalty(int frame);   // 0, 1, 2 = frames A, B, C
Canvas drawRock();
Canvas drawWhirlpool(int frame);   // 0, 1 = frames A, B
Canvas drawEndSquare();            // 40 x 31

// Shared by the tile and boat pictures.
// Paints kelp over the whole canvas (the texture of closed sea).
void paintKelp(Canvas& c, unsigned seed, int fronds);
// Paints a channel whose distance from its centre line (in visual units, x
// across and y scaled by the pixel aspect) is given by `distance`.
void paintChannel(Canvas& c, const std::function<double(int x, int y)>& distance);
// Distance function of a tile whose channels open the given sides (straight
// through the middle, or a bend for two neighbouring sides).
double channelDistance(int sides, int x, int y);
// Distance function of a round pool of radius r (visual units) in the middle.
double poolDistance(double r, int x, int y);

// --- boats (picture_boat.cpp) -----------------------------------------
Canvas drawBoat(int heading);    // 1 up, 2 right, 3 down, 4 left
Canvas drawSinkFrame(int n);     // 1..4
Canvas drawSpinFrame(int n);     // 1..8
Canvas drawResultsPicture();     // 56 x 28

// --- panel pictures (picture_panel.cpp) -------------------------------
Canvas drawClockBackground(const Fonts& fonts);   // 77 x 51
Canvas drawClockFace();                           // 63 x 48
Canvas drawSpeedButton(const Fonts& fonts);       // 69 x 29
Canvas drawMeterEmptyBar(const Fonts& fonts);     // 283 x 11
Canvas drawMeterSegment();                        // 14 x 9
Canvas drawMeterFullBar(const Fonts& fonts);      // 109 x 10
Canvas drawHeaderStrip();                         // 147 x 16
// A raised button face over the rectangle (frame included).
void drawButton(Canvas& c, int x1, int y1, int x2, int y2, const std::string& label,
                const Fonts& fonts);

// --- the two pictures (picture_game.cpp, picture_title.cpp) -------------
// Where the named blocks lie on the game screen is the game's own table
// (resources::spriteRects), so the artwork and the cutting always agree.
using resources::SpriteRect;
bool drawGameScreen(Canvas& screen, std::string& error);
bool drawTitleScreen(Canvas& screen, std::string& error);

// The contact sheet (sheet.cpp): every sprite enlarged with its name, and
// both pictures, through the palette in force in play.
bool writeContactSheet(const std::string& path, std::string& error);
// A made-up moment of play drawn from the sprites, to judge the look.
bool writePlayMock(const std::string& path, std::string& error);
// One picture as a PNG `scale` times as wide, shown at 4:3, in the colours of play.
// The program's icon, `size` pixels square, from the boat's artwork.
bool writeIconPng(const std::string& path, int size, std::string& error);
bool writePicturePng(const std::string& path, const Canvas& picture, int scale, std::string& error);

}  // namespace assets
