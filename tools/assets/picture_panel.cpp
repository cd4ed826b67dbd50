// The pictures of the panel: the countdown clock with its eight segments,
// the speed button, the move meter, the message strip and the buttons.
#include <cmath>

#include "pictures.h"

namespace assets {

using namespace ink;

namespace {
constexpr double Pi = 3.14159265358979;

// The clock's plate colour, which the face's corners share.
constexpr int Plate = Blue;
// Where the face lies on the background (143, 24 on 130, 24): its corners
// take the background's dither at the same screen pixels, so no seam shows.
constexpr int FaceOnBackgroundX = 143 - 130, FaceOnBackgroundY = 24 - 24;
}  // namespace

Canvas drawClockBackground(const Fonts& fonts) {
    // A recess of dark water that the face and the speed button sit on, with
    // CLOCK down its left edge (left of where either of them lies).
    Canvas c(77, 51, Plate);
    ditherRect(c, 0, 0, 76, 50, Plate, Black, 3);
    const char* word = "CLOCK";
    for (int i = 0; word[i]; ++i) {
        std::string letter(1, word[i]);
        drawText(c, fonts.small, 1, 3 + i * 9, letter, Black);
        drawText(c, fonts.small, 0, 2 + i * 9, letter, LightCyan);
    }
    fillRect(c, 0, 49, 76, 50, Black);
    return c;
}

Canvas drawClockFace() {
    Canvas c(63, 48, Plate);
    const double cx = 31, cy = 23.5;
    // The brass bezel, lit from the top left.
    paint(c, [&](int x, int y, int) {
        double u = (x - cx) / 31.4, v = (y - cy) / 23.9;
        double r = u * u + v * v;
        if (r > 1.0)
            return ditherColour(x + FaceOnBackgroundX, y + FaceOnBackgroundY, Plate, Black, 3);
        if (r > 0.93) return Black;
        return u + v > 0.25 ? Brown : Yellow;
    });
    // Marks on the bezel at the eight segment borders.
    for (int k = 0; k < 8; ++k) {
        double a = k * Pi / 4, dx = std::sin(a), dy = -std::cos(a);
        c.set(int(std::lround(cx + dx * 29)), int(std::lround(cy + dy * 22)), Black);
    }
    // The dial: white segments closed by black borders, so that a fill from
    // inside a segment paints exactly that segment.
    const double rx = 27.0, ry = 20.2;
    fillEllipse(c, cx, cy, rx, ry, Black);
    fillEllipse(c, cx, cy, rx - 2.2, ry - 2.0, White);
    for (int k = 0; k < 8; ++k) {
        double a = k * Pi / 4;
        double ex = cx + std::sin(a) * rx, ey = cy - std::cos(a) * ry;
        drawThickLine(c, cx, cy, ex, ey, 1.7, Black);
    }
    fillEllipse(c, cx, cy, 3.4, 2.6, Black);
    c.set(30, 22, DarkGrey);
    return c;
}

Canvas drawSpeedButton(const Fonts& fonts) {
    Canvas c(69, 29, Black);
    fillRect(c, 1, 1, 67, 27, LightRed);
    fillRect(c, 1, 1, 67, 1, White);
    fillRect(c, 1, 1, 1, 27, White);
    fillRect(c, 2, 27, 67, 27, Red);
    fillRect(c, 67, 2, 67, 27, Red);
    fillRect(c, 2, 26, 66, 26, Red);
    fillRect(c, 66, 3, 66, 26, Red);
    drawCentredText(c, fonts.large, 35, 7, "SPEED", Black, 1, Red);
    // Double chevrons on both sides.
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < 2; ++k) {
            int x = side == 0 ? 4 + 4 * k : 56 + 4 * k;
            fillPolygon(c, {{x + 0.5, 8.5}, {x + 3.5, 14.5}, {x + 0.5, 20.5}, {x + 2.0, 20.5},
                            {x + 5.0, 14.5}, {x + 2.0, 8.5}},
                        Yellow);
        }
    return c;
}

Canvas drawMeterEmptyBar(const Fonts&) {
    // Twenty unlit lamps in a black groove, one for each segment to come.
    Canvas c(283, 11, Black);
    for (int n = 0; n < 20; ++n) {
        int x = 1 + 14 * n;
        drawRect(c, x, 1, x + 12, 9, DarkGrey);
        fillRect(c, x + 1, 2, x + 11, 2, Black);
        fillRect(c, x + 5, 4, x + 7, 6, Green);
    }
    fillRect(c, 281, 1, 282, 9, DarkGrey);
    return c;
}

Canvas drawMeterSegment() {
    Canvas c(14, 9, LightGreen);
    fillRect(c, 0, 0, 12, 0, White);
    fillRect(c, 0, 8, 12, 8, Green);
    fillRect(c, 12, 0, 12, 8, Green);
    fillRect(c, 13, 0, 13, 8, Black);
    fillRect(c, 2, 2, 4, 3, White);
    return c;
}

Canvas drawMeterFullBar(const Fonts& fonts) {
    Canvas c(109, 10, Black);
    fillRect(c, 1, 0, 107, 9, Yellow);
    fillRect(c, 1, 9, 107, 9, Brown);
    fillRect(c, 107, 0, 107, 9, Brown);
    drawCentredText(c, fonts.small, 54, 1, "REFILL READY", Red);
    return c;
}

Canvas drawHeaderStrip() {
    Canvas c(147, 16, Black);
    fillRect(c, 0, 15, 146, 15, DarkGrey);
    return c;
}

void drawButton(Canvas& c, int x1, int y1, int x2, int y2, const std::string& label,
                const Fonts& fonts) {
    drawRect(c, x1, y1, x2, y2, Black);
    fillRect(c, x1 + 1, y1 + 1, x2 - 1, y2 - 1, Grey);
    fillRect(c, x1 + 1, y1 + 1, x2 - 1, y1 + 1, White);
    fillRect(c, x1 + 1, y1 + 1, x1 + 1, y2 - 1, White);
    fillRect(c, x1 + 2, y2 - 1, x2 - 1, y2 - 1, DarkGrey);
    fillRect(c, x2 - 1, y1 + 2, x2 - 1, y2 - 1, DarkGrey);
    TextFont font = fonts.normal;
    font.advance = 7;
    int cx = (x1 + x2 + 1) / 2;
    int y = (y1 + y2) / 2 - 6;
    drawCentredText(c, font, cx, y, label, Blue, 1, White);
}

}  // namespace assets
