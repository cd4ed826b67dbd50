// The game screen (KELPAR.OV2): a wooden harbour frame with the clock and a
// porthole view on the left, the board in a rope frame, the panel below it,
// and every sprite of the game laid out inside the board area, where the
// game cuts them out at start-up before the board covers them.
#include <cmath>
#include <cstdio>

#include "data_files.h"
#include "pcx.h"
#include "pictures.h"

namespace assets {

using namespace ink;

namespace {

// The art of one named block.
Canvas spriteArt(const std::string& name, const Fonts& fonts) {
    // Water and the plain tiles, each drawn from its channel.
    for (const board::CellKind& kind : board::cellKinds)
        if ((kind.plainTile || kind.code == board::Empty) && name == resources::spriteRects[size_t(kind.frames[0])].name)
            return kind.code == board::Empty ? drawWaterTile() : drawChannelTile(kind.code);
    // From here the name alone picks the drawing. Names with no variants are compared whole, while
    // animation frames are matched by their beginning (rfind with position 0 is a starts-with
    // test) and take their frame number from the last character.
    if (name == "tileBonusVertical") return drawBonusStraight(true);
    if (name == "tileBonusHorizontal") return drawBonusStraight(false);
    if (name == "tileRock") return drawRock();
    if (name == "tileBigBonus") return drawBigBonus();
    if (name == "tileRenewingBonus") return drawRenewingBonus();
    if (name == "tileEndSquare") return drawEndSquare();
    // Letters count from 0 and the digits further down keep their own value: "A" gives frame 0
    // here, but "1" gives frame 1 for the sinking and spinning boat. drawSinkFrame and
    // drawSpinFrame count from 1, so the two schemes must not be mixed.
    if (name.rfind("tilePenalty", 0) == 0) return drawPenalty(name.back() - 'A');
    if (name.rfind("tileWhirlpool", 0) == 0) return drawWhirlpool(name.back() - 'A');
    if (name == "boatUp") return drawBoat(1);
    if (name == "boatRight") return drawBoat(2);
    if (name == "boatDown") return drawBoat(3);
    if (name == "boatLeft") return drawBoat(4);
    if (name.rfind("sinkFrame", 0) == 0) return drawSinkFrame(name.back() - '0');
    if (name.rfind("spinFrame", 0) == 0) return drawSpinFrame(name.back() - '0');
    if (name == "resultsPicture") return drawResultsPicture();
    if (name == "clockBackground") return drawClockBackground(fonts);
    if (name == "clockFace") return drawClockFace();
    if (name == "speedButton") return drawSpeedButton(fonts);
    if (name == "meterEmptyBar") return drawMeterEmptyBar(fonts);
    if (name == "meterSegment") return drawMeterSegment();
    if (name == "meterFullBar") return drawMeterFullBar(fonts);
    if (name == "headerStrip") return drawHeaderStrip();
    // A name that nothing above matches is not reported here. It yields a default canvas, and the
    // size comparison in drawGameScreen is what judges it against the rectangle.
    return Canvas();
}

// Dark wooden planks, the background of the whole screen.
void drawPlanks(Canvas& c) {
    // Each plank is 12 rows high: row 11 is the black gap and row 0 a dark upper edge. The tests
    // run from strongest to weakest, so gaps and joints win over the grain.
    paint(c, [](int x, int y, int) {
        int plank = y / 12, row = y % 12;
        if (row == 11) return Black;
        // Shifts the butt joints from plank to plank so that they don't line up: plank 0 has them
        // at x = 0, 160, ..., plank 1 (joint 137) at x = 23, 183, ..., and plank 2 (joint 114) at
        // x = 46, 206, ....
        int joint = (plank * 137) % 160;
        if ((x + joint) % 160 == 0) return Black;
        if (row == 0) return DarkGrey;
        // Grain: a few darker streaks along each plank.
        int grain = (x / 3 + plank * 5 + (row * row) % 7) % 23;
        if (grain == 0) return DarkGrey;
        // The last argument is the share of the second colour in sixteenths. Rows 9 and 10 get 6
        // of 16 black, the others 2, which rounds the lower edge of the plank into shadow.
        return ditherColour(x, y, Brown, Black, row > 8 ? 6 : 2);
    });
    // Nail heads in pairs, in the sixth row of each plank, with a black pixel below each as its
    // shadow. On the first plank y = 5 gives x = 35, so the first pair sits at 32 and 38.
    for (int y = 5; y < c.height; y += 12)
        for (int x = (y * 7) % 160; x < c.width; x += 160) {
            c.set(x + 3, y, Grey);
            c.set(x + 3, y + 1, Black);
            c.set(x - 3, y, Grey);
            c.set(x - 3, y + 1, Black);
        }
}

// A brass-rimmed plate of dark blue.
void drawPlate(Canvas& c, int x1, int y1, int x2, int y2) {
    // The corners are inclusive, and the plate is built from the outside in: black line, brass
    // rim, black line, then the dithered field from three pixels inside.
    drawRect(c, x1, y1, x2, y2, Black);
    drawRect(c, x1 + 1, y1 + 1, x2 - 1, y2 - 1, Yellow);
    // Recolours the bottom and right of the yellow rim as its shaded side. Both strips start at
    // +2, so the lower left and upper right corner pixels stay yellow.
    fillRect(c, x1 + 2, y2 - 1, x2 - 1, y2 - 1, Brown);
    fillRect(c, x2 - 1, y1 + 2, x2 - 1, y2 - 1, Brown);
    drawRect(c, x1 + 2, y1 + 2, x2 - 2, y2 - 2, Black);
    ditherRect(c, x1 + 3, y1 + 3, x2 - 3, y2 - 3, Blue, Black, 3);
    for (int x : {x1 + 5, x2 - 5})
        for (int y : {y1 + 5, y2 - 5}) {
            c.set(x, y, Yellow);
            c.set(x + 1, y + 1, Brown);
        }
}

// A twisted rope of `width` pixels around the rectangle (outside it).
void drawRope(Canvas& c, int x1, int y1, int x2, int y2, int width) {
    // The band is width + 2 pixels thick on every side: the rope itself plus a black line along
    // its inner and outer edge. For the board (235, 25 to 603, 272, width 5) it covers 229..609 by
    // 19..278, which ends just above the bottom panel at row 279.
    for (int y = y1 - width - 1; y <= y2 + width + 1; ++y)
        for (int x = x1 - width - 1; x <= x2 + width + 1; ++x) {
            bool inner = x >= x1 && x <= x2 && y >= y1 && y <= y2;
            if (inner) continue;
            // The inner lines are tested by column or row alone, so they run on to the outer edge
            // and box off a square of rope at each corner.
            bool edge = x == x1 - width - 1 || x == x2 + width + 1 || y == y1 - width - 1 ||
                        y == y2 + width + 1 || x == x1 - 1 || x == x2 + 1 || y == y1 - 1 ||
                        y == y2 + 1;
            if (edge) {
                c.set(x, y, Black);
                continue;
            }
            // Pixels with equal x + y share a strand, which gives the diagonal twist. Adding 6 and
            // taking the remainder again keeps the result in 0..5 even when a coordinate sum is
            // negative.
            int strand = ((x + y) % 6 + 6) % 6;
            c.set(x, y, strand == 0 ? Black : strand < 3 ? Yellow : Brown);
        }
}

// A porthole with the view out to sea: a lighthouse on its rock, a boat
// and kelp in the waves.
void drawPorthole(Canvas& c, double cx, double cy, double rx, double ry) {
    const double horizon = cy - 8;
    // Clouds, rock and light beam are drawn without regard to the round glass. This copy lets a
    // later pass put back whatever they spill outside it.
    const Canvas before = c;
    paint(c, [&](int x, int y, int) {
        double u = (x - cx) / rx, v = (y - cy) / ry;
        double r = u * u + v * v;
        if (r > 1.0) return -1;
        if (y < horizon) return ditherColour(x, y, LightCyan, White, y < horizon - 40 ? 0 : 3);
        // Below the horizon the sea is split into bands six rows high. The band number sets the
        // wave's phase, the crest colour and the amount of blue.
        int depth = int((y - horizon) / 6);
        int wave = int(std::lround(1.5 * std::sin(x * 0.35 + depth)));
        if ((y - int(horizon) + wave) % 6 == 0) return depth < 2 ? White : LightCyan;
        // The water darkens by 3 sixteenths a band: the first is plain cyan, and from the seventh
        // on (depth 6, 18 capped to 16) it is all blue.
        return ditherColour(x, y, Cyan, Blue, std::min(16, depth * 3));
    });
    // Clouds.
    fillEllipse(c, cx - 40, horizon - 40, 18, 5, White);
    fillEllipse(c, cx - 28, horizon - 44, 12, 5, White);
    fillEllipse(c, cx + 45, horizon - 30, 14, 4, White);
    // The lighthouse on its rock.
    const int lx = int(cx) + 40, base = int(horizon) + 8;
    fillEllipse(c, lx, base + 2, 24, 7, DarkGrey);
    fillEllipse(c, lx - 5, base, 14, 5, Grey);
    const int tower = 34;
    // The tower widens downwards, from a half width of 4 at the top to about 6.7 at the base.
    // Because y - base is never positive, the stripe number % 2 can be -1, which still counts as
    // true, so the stripes alternate from a red one at the foot.
    for (int y = base - tower; y <= base; ++y) {
        double half = 4 + (y - (base - tower)) * 0.08;
        for (int x = int(lx - half); x <= int(lx + half); ++x)
            c.set(x, y, ((y - base) / 6) % 2 ? White : Red);
        c.set(int(lx - half) - 1, y, Black);
        c.set(int(lx + half) + 1, y, Black);
    }
    const int top = base - tower;
    fillRect(c, lx - 3, top - 7, lx + 3, top - 1, Yellow);
    drawRect(c, lx - 4, top - 8, lx + 4, top, Black);
    fillPolygon(c, {{lx - 6.0, top - 8.0}, {lx + 0.5, top - 14.0}, {lx + 7.0, top - 8.0}}, Red);
    fillPolygon(c, {{lx - 4.0, top - 5.0}, {lx - 36.0, top - 11.0}, {lx - 36.0, top + 1.0}}, Yellow);
    // A boat on the waves (the same boat as on the board, seen side-on).
    const int bx = int(cx) - 35, by = int(horizon) + 16;
    // Each part is laid down in black and then covered by a smaller coloured one, which leaves a
    // black outline. Swapping the two would hide the colour.
    fillPolygon(c, {{bx - 20.0, by - 4.0}, {bx + 24.0, by - 4.0}, {bx + 16.0, by + 4.0}, {bx - 16.0, by + 4.0}},
                Black);
    fillPolygon(c, {{bx - 18.0, by - 3.0}, {bx + 21.0, by - 3.0}, {bx + 15.0, by + 3.0}, {bx - 15.0, by + 3.0}},
                White);
    fillRect(c, bx - 15, by - 1, bx + 16, by, Red);
    fillRect(c, bx - 10, by - 12, bx + 2, by - 4, Black);
    fillRect(c, bx - 9, by - 11, bx + 1, by - 4, LightRed);
    fillRect(c, bx - 7, by - 9, bx - 4, by - 7, LightCyan);
    fillRect(c, bx - 2, by - 9, bx, by - 7, LightCyan);
    drawLine(c, bx + 8, by - 4, bx + 8, by - 20, Black);
    fillPolygon(c, {{bx + 8.5, by - 20.0}, {bx + 16.0, by - 17.0}, {bx + 8.5, by - 14.0}}, Yellow);
    // Kelp rising from the bottom.
    for (int k = 0; k < 7; ++k) {
        int x0 = int(cx - rx + 20 + k * (2 * rx - 40) / 6);
        // Strands are 20, 26 or 32 rows tall in turn, following k % 3.
        for (int y = int(cy + ry) - 2; y > int(cy + ry) - 22 - (k % 3) * 6; --y) {
            int x = x0 + int(std::lround(2 * std::sin(y * 0.3 + k)));
            double u = (x - cx) / rx, v = (y - cy) / ry;
            // Tests just the left pixel of the three drawn. The two to its right may still pass
            // the edge of the glass; the next pass restores them.
            if (u * u + v * v > 0.97) continue;
            c.set(x, y, LightGreen);
            c.set(x + 1, y, Green);
            c.set(x + 2, y, Black);
        }
    }
    // Has to follow all the scenery and come before the rim, since it puts back the old picture
    // everywhere outside the glass, the rim's own area included.
    paint(c, [&](int x, int y, int) {
        double u = (x - cx) / rx, v = (y - cy) / ry;
        return u * u + v * v > 1.0 ? before.get(x, y) : -1;
    });
    // The brass rim with its bolts.
    drawEllipse(c, cx, cy, rx + 7, ry + 5, 7.5, Yellow);
    // Browns the lower right of the rim. It recognises brass by its colour and so also meets
    // yellow parts of the view; the lantern, for one, keeps its colour because u + v is below 0
    // there.
    paint(c, [&](int x, int y, int old) {
        double u = (x - cx) / (rx + 7), v = (y - cy) / (ry + 5);
        double r = u * u + v * v;
        if (old != Yellow || r > 1.0) return -1;
        return u + v > 0.3 ? Brown : -1;
    });
    drawEllipse(c, cx, cy, rx + 8, ry + 6, 1.2, Black);
    drawEllipse(c, cx, cy, rx + 1, ry + 1, 1.2, Black);
    // Twelve bolts, 30 degrees apart, centred between the two black lines just drawn. They come
    // last so that the shading can't run over them.
    for (int k = 0; k < 12; ++k) {
        double a = k * 3.14159265 / 6;
        int x = int(std::lround(cx + std::cos(a) * (rx + 4))), y = int(std::lround(cy + std::sin(a) * (ry + 3)));
        fillRect(c, x - 1, y - 1, x + 1, y, Grey);
        c.set(x + 1, y + 1, Black);
    }
}

void drawSidePanel(Canvas& c, const Fonts& fonts) {
    drawPlate(c, 4, 4, 222, 345);
    // The game's name, large, in brass letters.
    drawShadowText(c, fonts.large, 17, 27, "KELPAR", Black, Black, 2, 2, 2);
    // The first pass lays a black copy two pixels further down and right; this one covers most of
    // it, leaving a deep shadow behind the brown one.
    drawShadowText(c, fonts.large, 15, 25, "KELPAR", Yellow, Brown, 2, 1, 1);
    TextFont narrow = fonts.small;
    narrow.advance = 7;
    drawText(c, narrow, 18, 62, "A SEA OF KELP", LightCyan);
    // Frame round the clock area.
    drawRect(c, 128, 22, 208, 76, Yellow);
    drawRect(c, 127, 21, 209, 77, Black);
    // The three nested lines leave 130..206 by 24..74 free, exactly the 77 x 51 pixels of
    // drawClockBackground when it lies at 130, 24.
    drawRect(c, 129, 23, 207, 75, Black);
    // Centred on x = 113, the middle of the plate (4..222), as are the captions below. With its
    // rim it reaches down to about row 238, clear of the first caption at 256.
    drawPorthole(c, 113, 168, 86, 64);
    const char* lines[] = {"CLICK A TILE TO TURN IT", "AND KEEP THE BOAT ON", "A CHANNEL. WATCH FOR",
                           "WHIRLPOOLS AND MINES!"};
    int y = 256;
    for (const char* line : lines) {
        drawCentredText(c, fonts.small, 113, y, line, White, 1, Black);
        y += 11;
    }
    drawCentredText(c, fonts.normal, 113, 310, "VANTOR SOFTWARE", Yellow, 1, Brown);
    drawCentredText(c, fonts.small, 113, 328, "(C) 1990", Grey, 1, Black);
}

void drawBottomPanel(Canvas& c, const Fonts& fonts) {
    drawPlate(c, 219, 279, 636, 345);
    // Level label, value fields and their captions.
    drawRect(c, 518, 282, 608, 295, Black);
    fillRect(c, 519, 283, 607, 294, White);
    TextFont caption = fonts.normal;
    caption.advance = 7;
    struct Field {
        int y1, y2, colour;
        const char* label;
    };
    const Field fields[] = {{300, 311, LightRed, "NEEDED"},
                            {315, 326, LightCyanField, "BONUS"},
                            {330, 341, LightCyanField, "SCORE"}};
    for (const Field& f : fields) {
        // The frame lies one pixel outside the field, so f.y1..f.y2 and 558..608 are the coloured
        // pixels themselves.
        drawRect(c, 557, f.y1 - 1, 609, f.y2 + 1, Black);
        fillRect(c, 558, f.y1, 608, f.y2, f.colour);
        // Right-aligns the captions: each ends at x = 552, five pixels before the frame, whatever
        // its length.
        int x = 552 - textWidth(caption, f.label);
        drawShadowText(c, caption, x, f.y1 - 2, f.label, White, Black);
    }
    drawButton(c, 227, 298, 311, 318, "PAUSE", fonts);
    drawButton(c, 323, 299, 407, 318, "SOUND", fonts);
    drawButton(c, 420, 299, 503, 318, "CATALOG", fonts);
    drawButton(c, 227, 322, 311, 340, "DIRECTIONS", fonts);
    drawButton(c, 324, 322, 408, 340, "SCORES", fonts);
    drawButton(c, 420, 322, 502, 340, "QUIT", fonts);
}

void drawTopBar(Canvas& c, const Fonts& fonts) {
    drawRect(c, 349, 1, 497, 18, Black);
    drawRect(c, 348, 0, 498, 19, Yellow);
    TextFont narrow = fonts.small;
    narrow.advance = 8;
    drawShadowText(c, narrow, 512, 6, "VANTOR SOFTWARE", Yellow, Black);
    drawShadowText(c, narrow, 246, 6, "KELPAR", Yellow, Black);
}

}  // namespace

// Builds the screen from back to front: planks, panels, rope, then the sprites. On failure `error`
// holds the reason; `screen` is untouched if the fonts don't load, but half drawn if a sprite
// fails.
bool drawGameScreen(Canvas& screen, std::string& error) {
    Fonts fonts;
    if (!loadFonts(fonts, error)) return false;
    screen = Canvas(640, 350);
    drawPlanks(screen);
    drawSidePanel(screen, fonts);
    drawBottomPanel(screen, fonts);
    drawTopBar(screen, fonts);
    // The board area holds the sprite artwork until the first board covers it.
    ditherRect(screen, 235, 25, 603, 272, Blue, Black, 8);
    // The rope lies wholly outside the rectangle it is given, so it takes no pixel of the board
    // area.
    drawRope(screen, 235, 25, 603, 272, 5);
    for (const SpriteRect& r : resources::spriteRects) {
        Canvas art = spriteArt(r.name, fonts);
        // The rectangles include both corners, hence the + 1. The check runs before the blit, so
        // art of another size stops the build instead of spilling over its neighbours or leaving a
        // gap.
        if (art.width != r.x2 - r.x1 + 1 || art.height != r.y2 - r.y1 + 1) {
            error = std::string("sprite ") + r.name + " has the wrong size";
            return false;
        }
        blit(screen, art, r.x1, r.y1);
    }
    return true;
}

// Both pictures are drawn before either is written, and || stops at the first failure. A drawing
// error therefore writes nothing, while a failure on the second file leaves the first one in
// place.
bool writePictures(const std::string& outDir) {
    std::string error;
    Canvas title, game;
    if (!drawTitleScreen(title, error) || !drawGameScreen(game, error) ||
        !writePcx(outDir + "/KELPAR.OV1", title, error) ||
        !writePcx(outDir + "/KELPAR.OV2", game, error)) {
        fprintf(stderr, "kelpar-assets: %s\n", error.c_str());
        return false;
    }
    return true;
}

}  // namespace assets
