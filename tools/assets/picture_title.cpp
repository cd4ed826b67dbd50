// The title picture (KELPAR.OV1).  Start-up blanks its top-left corner
// (0,0)-(157,270) and covers (183,28)-(435,296) with a yellow panel that
// says PRESENTS; around them the picture shows the maker's name along the
// top, the game's name large on the right over a lighthouse, and a boat at
// sea along the bottom.
#include <cmath>

#include "pictures.h"

namespace assets {

using namespace ink;

namespace {

constexpr int Horizon = 250;

void drawSkyAndSea(Canvas& c) {
    paint(c, [](int x, int y, int) {
        if (y < Horizon) {
            // Evening sky: deep blue at the top, light towards the horizon.
            int band = y * 16 / Horizon;
            if (band < 5) return ditherColour(x, y, Black, Blue, band * 3 + 1);
            if (band < 11) return ditherColour(x, y, Blue, Cyan, (band - 5) * 3);
            return ditherColour(x, y, Cyan, LightCyan, (band - 11) * 3 + 1);
        }
        int depth = (y - Horizon) / 8;
        int wave = int(std::lround(2 * std::sin(x * 0.12 + depth * 1.7)));
        if ((y - Horizon + wave) % 8 == 0) return depth < 3 ? White : LightCyan;
        return ditherColour(x, y, Cyan, Blue, std::min(16, 4 + depth * 2));
    });
    // A few stars.
    for (int k = 0; k < 40; ++k) {
        int x = (k * 233 + 17) % 640, y = (k * 97 + 5) % 90;
        c.set(x, y, k % 3 ? White : Yellow);
    }
    // The moon, a crescent.
    paint(c, [](int x, int y, int) {
        double u = (x - 600) / 11.0, v = (y - 30) / 8.0;
        double p = (x - 605) / 9.5, q = (y - 28) / 7.5;
        return u * u + v * v <= 1 && p * p + q * q > 1 ? Yellow : -1;
    });
}

void drawLighthouse(Canvas& c, int lx, int base) {
    fillEllipse(c, lx, base + 6, 60, 14, Black);
    fillEllipse(c, lx, base + 4, 58, 12, DarkGrey);
    fillEllipse(c, lx - 12, base, 34, 9, Grey);
    fillEllipse(c, lx - 18, base - 3, 14, 4, White);
    const int height = 80;
    for (int y = base - height; y <= base; ++y) {
        double half = 9 + (y - (base - height)) * 0.07;
        int l = int(std::lround(lx - half)), r = int(std::lround(lx + half));
        for (int x = l; x <= r; ++x) {
            bool stripe = ((y - base) / 18) % 2 != 0;
            int colour = stripe ? White : Red;
            if (x > lx + half * 0.4) colour = stripe ? Grey : Red;
            if (x > lx + half * 0.4 && (x + y) % 2) colour = stripe ? Grey : Black;
            c.set(x, y, colour);
        }
        c.set(l - 1, y, Black);
        c.set(r + 1, y, Black);
    }
    const int top = base - height;
    fillRect(c, lx - 14, top - 2, lx + 14, top + 1, Black);
    fillRect(c, lx - 8, top - 18, lx + 8, top - 3, Yellow);
    for (int x = lx - 8; x <= lx + 8; x += 4) fillRect(c, x, top - 18, x, top - 3, Black);
    drawRect(c, lx - 9, top - 19, lx + 9, top - 2, Black);
    fillPolygon(c, {{lx - 12.0, top - 19.0}, {lx + 0.5, top - 32.0}, {lx + 13.0, top - 19.0}}, Red);
    fillRect(c, lx - 1, top - 36, lx + 1, top - 32, Black);
    // Beams of light to both sides.
    fillPolygon(c, {{lx - 9.0, top - 15.0}, {lx - 120.0, top - 34.0}, {lx - 120.0, top + 4.0}},
                Yellow);
    fillPolygon(c, {{lx + 9.0, top - 15.0}, {lx + 70.0, top - 30.0}, {lx + 70.0, top + 2.0}},
                Yellow);
}

// A boat seen from the side, with its wake.
void drawSideBoat(Canvas& c, int bx, int by) {
    for (int k = 0; k < 5; ++k)
        drawLine(c, bx - 60 - k * 22, by + 6 + k, bx - 44 - k * 22, by + 6 + k, k % 2 ? LightCyan : White);
    fillPolygon(c, {{bx - 46.0, by - 8.0}, {bx + 56.0, by - 8.0}, {bx + 40.0, by + 10.0}, {bx - 38.0, by + 10.0}},
                Black);
    fillPolygon(c, {{bx - 43.0, by - 6.0}, {bx + 52.0, by - 6.0}, {bx + 38.0, by + 8.0}, {bx - 36.0, by + 8.0}},
                White);
    fillRect(c, bx - 38, by + 1, bx + 44, by + 3, Red);
    fillRect(c, bx - 38, by - 5, bx + 50, by - 5, Grey);
    // Cabin and wheelhouse.
    fillRect(c, bx - 30, by - 24, bx + 4, by - 8, Black);
    fillRect(c, bx - 28, by - 22, bx + 2, by - 8, LightRed);
    fillRect(c, bx - 28, by - 22, bx + 2, by - 20, Red);
    for (int x = bx - 24; x < bx; x += 9) fillRect(c, x, by - 17, x + 5, by - 12, LightCyan);
    // Mast with a pennant.
    drawLine(c, bx + 18, by - 8, bx + 18, by - 32, Black);
    drawLine(c, bx + 19, by - 8, bx + 19, by - 32, Brown);
    fillPolygon(c, {{bx + 20.0, by - 32.0}, {bx + 34.0, by - 28.0}, {bx + 20.0, by - 24.0}}, Yellow);
    fillRect(c, bx + 10, by - 12, bx + 13, by - 9, Yellow);
}

void drawKelp(Canvas& c, int x0, int bottom, int height, int phase) {
    for (int y = bottom; y > bottom - height; --y) {
        int x = x0 + int(std::lround(3 * std::sin(y * 0.15 + phase)));
        c.set(x - 1, y, Black);
        c.set(x, y, LightGreen);
        c.set(x + 1, y, Green);
        c.set(x + 2, y, Black);
        if ((y + phase) % 7 == 0) {
            c.set(x + 3, y, LightGreen);
            c.set(x + 4, y - 1, LightGreen);
            c.set(x + 5, y - 1, Black);
        }
    }
}

// Big letters, two-tone with a dark outline and a deep shadow.
void drawBigName(Canvas& c, const TextFont& font, int x, int y, const std::string& text, int scaleX,
                 int scaleY) {
    Canvas mask(c.width, c.height);
    drawTextScaled(mask, font, x, y, text, 1, scaleX, scaleY);
    auto in = [&](int px, int py) { return mask.get(px, py) == 1; };
    for (int d = 5; d >= 1; --d)
        paint(c, [&](int px, int py, int) { return in(px - d, py - d) ? Black : -1; });
    outlineShape(c, in, Black, true);
    const int height = font.font.height * scaleY;
    paint(c, [&](int px, int py, int) {
        if (!in(px, py)) return -1;
        int row = py - y;
        if (row < height * 3 / 10) return in(px, py - 2) ? Yellow : White;
        if (row < height * 6 / 10) return ditherColour(px, py, Yellow, LightRed, (row - height * 3 / 10) * 16 / (height * 3 / 10));
        return in(px + 2, py) ? LightRed : Red;
    });
}

// A frame of four pixels just outside (x1,y1)-(x2,y2): start-up fills the
// rectangles themselves (the black corner, the yellow panel), and framed
// they read as boards set into the picture.
void frameOutside(Canvas& c, int x1, int y1, int x2, int y2) {
    drawRect(c, x1 - 4, y1 - 4, x2 + 4, y2 + 4, Black);
    drawRect(c, x1 - 3, y1 - 3, x2 + 3, y2 + 3, Grey);
    drawRect(c, x1 - 2, y1 - 2, x2 + 2, y2 + 2, White);
    drawRect(c, x1 - 1, y1 - 1, x2 + 1, y2 + 1, DarkGrey);
}

}  // namespace

bool drawTitleScreen(Canvas& screen, std::string& error) {
    Fonts fonts;
    if (!loadFonts(fonts, error)) return false;
    screen = Canvas(640, 350);
    drawSkyAndSea(screen);
    drawLighthouse(screen, 560, 292);
    // The two boards start-up puts on the picture: the dark corner and the
    // panel that says PRESENTS.
    frameOutside(screen, 0, 0, 157, 270);
    frameOutside(screen, 183, 28, 435, 296);
    // The maker's name along the top, over the panel that says PRESENTS.
    drawShadowText(screen, fonts.small, 176, 6, "VANTOR SOFTWARE", Yellow, Black, 2, 2, 2);
    // The game's name, large, on the right.
    drawBigName(screen, fonts.large, 441, 44, "KELPAR", 4, 5);
    // The boat at sea along the bottom, among the kelp.
    for (int k = 0; k < 16; ++k) drawKelp(screen, 10 + k * 41, 349, 24 + (k * 13) % 30, k);
    drawSideBoat(screen, 300, 330);
    drawCentredText(screen, fonts.small, 588, 338, "(C) 1990", White, 1, Black);
    return true;
}

}  // namespace assets
