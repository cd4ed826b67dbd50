// The board tiles: kelp (closed sea) with channels of open water cut through
// it.  Every channel meets the cell edge at the same place (columns 13..27 of
// the top and bottom edges, rows 10..20 of the left and right edges), so
// neighbouring tiles join into one continuous channel.
#include <algorithm>
#include <cmath>

#include "pictures.h"

namespace assets {

using namespace ink;

namespace {

// The middle pixel of a cell. The bends in channelDistance rely on it: their corners at 0 or 40
// and 0 or 30 are twice these values.
constexpr double CentreX = 20, CentreY = 15;

// A small fixed-seed generator, so that every build draws the same kelp.
struct Lcg {
    // The state is the whole memory of the generator, so the same seed and the same order of calls
    // give the same picture. Adding or reordering a call in paintKelp changes every tile.
    unsigned state;
    int next(int n) {
        state = state * 1103515245u + 12345u;
        // Uses the upper bits, as the low bits of such a generator repeat after short cycles. The
        // result is 0..n - 1, and n must be above zero.
        return int((state >> 16) % unsigned(n));
    }
};

// Distance from a quarter ellipse around a cell corner that passes through the middles of the two
// sides it joins. The gap is measured in units of the ellipse and scaled back to pixels: for
// corner (0, 0) the pixel (27, 0) gives r = 1.35, scale 20 and so 7, just what a straight vertical
// channel has there. That is why bends and straights meet without a step.
double bendDistance(double cornerX, double cornerY, int x, int y) {
    double X = std::abs(x - cornerX) / 20.0, Y = std::abs(y - cornerY) / 15.0;
    double r = std::sqrt(X * X + Y * Y);
    // The corner itself has no direction and would divide by zero; 99 puts it far outside the
    // channel.
    if (r < 1e-9) return 99;
    double scale = (20.0 * X * X + 15.0 * PixelAspect * Y * Y) / (r * r);
    return std::abs(r - 1.0) * scale;
}

// Short light ripples on the deep water of a channel.
void addRipples(Canvas& c, const std::function<double(int, int)>& distance) {
    static const int spots[][2] = {{15, 5},  {24, 9},  {16, 20}, {25, 25}, {7, 13},
                                   {31, 17}, {20, 14}, {10, 23}, {30, 6},  {34, 12},
                                   {5, 17},  {19, 26}, {27, 3},  {12, 9}};
    for (const auto& s : spots) {
        bool deep = true;
        // A ripple needs its spot and both neighbours well inside the blue core. A vertical
        // channel, for example, keeps just (20, 14) and (19, 26) of the list.
        for (int i = -1; i <= 1; ++i) deep = deep && distance(s[0] + i, s[1]) <= 3.2;
        if (!deep) continue;
        c.set(s[0] - 1, s[1], LightCyan);
        c.set(s[0], s[1], LightCyan);
        c.set(s[0] + 1, s[1] - 1, Cyan);
    }
}

// A round object's outline and two-tone body: `base` with `shade` towards the
// lower right and a `light` spot at the upper left.
void drawBall(Canvas& c, double cx, double cy, double rx, double ry, int base, int shade,
              int light) {
    auto in = [&](int x, int y) {
        double u = (x - cx) / rx, v = (y - cy) / ry;
        return u * u + v * v <= 1.0;
    };
    outlineShape(c, in, Black);
    paint(c, [&](int x, int y, int) {
        if (!in(x, y)) return -1;
        double u = (x - cx) / rx, v = (y - cy) / ry;
        // Both tests work in units of the radii, so the shading keeps its place on balls of any
        // size or flatness.
        if (u + v > 0.75) return shade;
        if ((u + 0.45) * (u + 0.45) + (v + 0.45) * (v + 0.45) < 0.08) return light;
        return base;
    });
}

}  // namespace

int channelSides(int code) { return board::cellKind(code).art; }

// How far a pixel lies from the middle line of the channel, in pixel widths. Vertical steps are
// multiplied by PixelAspect so that channels look equally wide in both directions on the
// non-square pixels.
double channelDistance(int sides, int x, int y) {
    double vertical = std::abs(x - CentreX);
    double horizontal = std::abs(y - CentreY) * PixelAspect;
    switch (sides) {
    case SideTop | SideBottom: return vertical;
    case SideLeft | SideRight: return horizontal;
    // The smaller distance wins, which merges the two straight channels into a crossing.
    case AllSides: return std::min(vertical, horizontal);
    case SideLeft | SideTop: return bendDistance(0, 0, x, y);
    case SideLeft | SideBottom: return bendDistance(0, 30, x, y);
    case SideTop | SideRight: return bendDistance(40, 0, x, y);
    case SideBottom | SideRight: return bendDistance(40, 30, x, y);
    // Other side combinations have no channel: 99 is beyond the last band of paintChannel, so the
    // kelp stays.
    default: return 99;
    }
}

double poolDistance(double r, int x, int y) {
    double u = x - CentreX, v = (y - CentreY) * PixelAspect;
    // Shifted so that the water ends at radius r: a pixel exactly r away yields 7.4, the last
    // value paintChannel still treats as water. Near the middle the result may be negative, which
    // counts as deep.
    return std::sqrt(u * u + v * v) - r + 7.4;
}

// Covers the whole canvas and so must come before any channel. The canvas has to be wider than 4
// and higher than 8 pixels for the random ranges to work.
void paintKelp(Canvas& c, unsigned seed, int fronds) {
    paint(c, [](int x, int y, int) { return ditherColour(x, y, Green, Black, 6); });
    Lcg rnd{seed};
    for (int f = 0; f < fronds; ++f) {
        int x0 = 2 + rnd.next(c.width - 4);
        int top = rnd.next(c.height - 8);
        int length = 7 + rnd.next(10);
        double phase = rnd.next(10);
        for (int y = top; y < std::min(top + length, c.height); ++y) {
            // The stem sways by one pixel at most. With x0 in 2..width - 3, it, its shadow and its
            // side leaves all stay within the canvas.
            int x = x0 + int(std::lround(1.3 * std::sin((y + phase) * 0.6)));
            c.set(x, y, LightGreen);
            c.set(x + 1, y, Black);
            if ((y + f) % 4 == 0) c.set(x - 1, y, LightGreen);
        }
    }
}

// Turns distance into bands from deep water to the bank. In a vertical channel columns 16..24 are
// blue, up to 13 and 27 cyan, then one black pixel and two light green ones on each side.
void paintChannel(Canvas& c, const std::function<double(int x, int y)>& distance) {
    paint(c, [&](int x, int y, int) {
        double f = distance(x, y);
        if (f <= 4.6) return Blue;
        if (f <= 7.4) return Cyan;
        if (f <= 8.9) return Black;
        if (f <= 10.0) return LightGreen;
        return -1;
    });
    // The ripples would vanish under the water if they were drawn earlier.
    addRipples(c, distance);
}

Canvas drawWaterTile() {
    Canvas c(CellWidth, CellHeight);
    paintKelp(c, 7, 11);
    return c;
}

Canvas drawChannelTile(int code) {
    Canvas c(CellWidth, CellHeight);
    // The seed comes from the tile code, so tiles with different codes grow different kelp, yet
    // each looks the same in every build.
    paintKelp(c, unsigned(code * 31 + 3), 5);
    int sides = channelSides(code);
    paintChannel(c, [sides](int x, int y) { return channelDistance(sides, x, y); });
    return c;
}

Canvas drawBonusStraight(bool vertical) {
    Canvas c = drawChannelTile(vertical ? board::StraightVertical : board::StraightHorizontal);
    // A gold coin in the middle of the channel.
    drawBall(c, CentreX, CentreY, 6.0, 4.4, Yellow, Brown, White);
    drawEllipse(c, CentreX, CentreY, 3.6, 2.4, 1.0, Brown);
    c.set(20, 14, Brown);
    c.set(20, 16, Brown);
    return c;
}

Canvas drawBigBonus() {
    Canvas c = drawChannelTile(board::Crossing);
    // A treasure chest full of gold.
    auto chest = [](int x, int y) { return x >= 12 && x <= 28 && y >= 9 && y <= 22; };
    outlineShape(c, chest, Black);
    // The first match wins, so the order matters: gold on rows 9..12, the rim, the bands, the lock
    // with its keyhole at (20, 17), and shade on what remains. The bands thus run down through the
    // shaded foot.
    paint(c, [&](int x, int y, int) {
        if (!chest(x, y)) return -1;
        if (y <= 12) return (x + y) % 3 == 0 ? White : Yellow;   // heaped gold
        if (y == 13) return Black;                                 // rim of the chest
        if (x == 15 || x == 25) return Yellow;                     // bands
        if (y >= 16 && y <= 18 && x >= 19 && x <= 21) return y == 17 && x == 20 ? Black : Yellow;
        if (y >= 20 || x >= 27) return (x + y) % 2 ? Brown : Black;   // shade
        return Brown;
    });
    c.set(14, 10, Brown);
    c.set(22, 11, Brown);
    c.set(26, 9, Brown);
    return c;
}

Canvas drawRenewingBonus() {
    Canvas c = drawChannelTile(board::Crossing);
    // An emerald, with sparkles.
    std::vector<Point> gem = {{13.5, 13}, {17, 9.5}, {24, 9.5}, {27.5, 13}, {20.5, 22}};
    Canvas mask(c.width, c.height);
    // The polygon is filled once into a scratch canvas, so that outline and facets work from
    // exactly the same pixels.
    fillPolygon(mask, gem, 1);
    auto in = [&](int x, int y) { return mask.get(x, y) == 1; };
    outlineShape(c, in, Black);
    paint(c, [&](int x, int y, int) {
        if (!in(x, y)) return -1;
        if (y <= 12) return x < 20 ? White : LightGreen;
        if (x < 18) return LightGreen;
        if (x > 22) return Green;
        return (y == 15 && x == 20) ? White : LightGreen;
    });
    // The middle edge leans towards the lower tip: x is 20 for rows 13..16 and 21 for rows 17..20.
    for (int y = 13; y <= 20; ++y) c.set(20 + (y - 13) / 4, y, Green);
    for (int x = 15; x <= 26; ++x) c.set(x, 13, Green);
    auto sparkle = [&](int x, int y) {
        c.set(x, y, White);
        c.set(x - 1, y, LightCyan);
        c.set(x + 1, y, LightCyan);
        c.set(x, y - 1, LightCyan);
        c.set(x, y + 1, LightCyan);
    };
    sparkle(31, 8);
    sparkle(9, 22);
    return c;
}

Canvas drawPenalty(int frame) {
    Canvas c = drawChannelTile(board::Crossing);
    // The mine floats level, one pixel low, then one pixel high. Everything belonging to it is
    // placed from cy and so moves along.
    const int bob = frame == 1 ? 1 : frame == 2 ? -1 : 0;
    const double cx = CentreX, cy = CentreY + bob;
    // Ripples around the mine: they grow from frame to frame.
    double ring = 10.0 + 1.5 * frame;
    paint(c, [&](int x, int y, int old) {
        // Foam goes on open water alone, so a growing ring is cut off at the banks.
        if (old != Blue && old != Cyan) return -1;
        double u = (x - cx) / ring, v = (y - cy) / (ring / PixelAspect);
        double r = std::sqrt(u * u + v * v);
        return std::abs(r - 1.0) < 0.07 ? White : -1;
    });
    // Spikes at eight angles, then the ball over them.
    for (int k = 0; k < 8; ++k) {
        double a = k * 3.14159265 / 4;
        double ex = cx + 9.0 * std::cos(a), ey = cy + 9.0 * std::sin(a) / PixelAspect;
        drawThickLine(c, cx, cy, ex, ey, 1.6, Black);
        c.set(int(std::lround(ex)), int(std::lround(ey)), Grey);
    }
    drawBall(c, cx, cy, 6.5, 4.8, DarkGrey, Black, Grey);
    c.set(int(cx) - 2, int(cy) - 2, White);
    // The warning lamp on top blinks red, dark and yellow.
    const int lamp = frame == 0 ? LightRed : frame == 1 ? Red : Yellow;
    fillRect(c, int(cx) - 1, int(cy) - 6, int(cx) + 1, int(cy) - 5, lamp);
    drawRect(c, int(cx) - 2, int(cy) - 7, int(cx) + 2, int(cy) - 4, Black);
    fillRect(c, int(cx) - 1, int(cy) - 6, int(cx) + 1, int(cy) - 5, lamp);
    // Glints appear beside the lamp in its two bright frames and are left out in the dark one.
    if (frame == 0 || frame == 2) {
        c.set(int(cx) - 3, int(cy) - 8, lamp);
        c.set(int(cx) + 3, int(cy) - 8, lamp);
    }
    return c;
}

Canvas drawRock() {
    Canvas c(CellWidth, CellHeight);
    paintKelp(c, 101, 6);
    struct Stone {
        double cx, cy, rx, ry;
    };
    // Drawn in this order, each with its surf, so a later stone overlaps the earlier ones. The
    // third is the big one; the cracks below have fixed coordinates and must move with it.
    const Stone stones[] = {{8, 24, 5, 3.5}, {33, 8, 4.5, 3.2}, {20, 15, 12.5, 9.5}, {29, 23, 6, 4.2}};
    for (const Stone& s : stones) {
        // White surf at the foot of each stone.
        paint(c, [&](int x, int y, int) {
            double u = (x - s.cx) / (s.rx + 2), v = (y - s.cy - 1) / (s.ry + 1.5);
            double r = u * u + v * v;
            return r <= 1.0 ? ((x + y) % 2 ? White : LightCyan) : -1;
        });
        drawBall(c, s.cx, s.cy, s.rx, s.ry, Grey, DarkGrey, White);
    }
    // Cracks in the big stone.
    drawLine(c, 15, 10, 18, 14, DarkGrey);
    drawLine(c, 18, 14, 17, 18, DarkGrey);
    drawLine(c, 23, 17, 27, 15, DarkGrey);
    return c;
}

Canvas drawWhirlpool(int frame) {
    Canvas c(CellWidth, CellHeight);
    paintKelp(c, 55, 5);
    const double radius = 15.5;
    // Joins a crossing and a round pool by taking the smaller distance, so the whirlpool still
    // connects to channels on all four sides.
    paintChannel(c, [&](int x, int y) {
        return std::min(channelDistance(AllSides, x, y), poolDistance(radius, x, y));
    });
    // Three spiral arms in the blinking colour.
    paint(c, [&](int x, int y, int) {
        double u = x - CentreX, v = (y - CentreY) * PixelAspect;
        double r = std::sqrt(u * u + v * v);
        if (r > radius - 1.5) return -1;
        if (r < 2.2) return Black;
        double a = std::atan2(v, u);
        // One turn of the angle counts 3, which makes three arms and closes without a seam, while
        // r / 9 bends them into spirals. Each frame shifts them by half an arm: at angle 0 and r =
        // 9, frame 0 gives 0 (Whirl) and frame 1 gives 0.5 (blue). The 10 keeps the value positive
        // for fmod.
        double arm = std::fmod(3 * a / (2 * 3.14159265) + r / 9.0 + frame * 0.5 + 10.0, 1.0);
        if (arm < 0.30) return Whirl;
        if (arm < 0.38) return LightCyan;
        if (arm > 0.85) return Black;
        return Blue;
    });
    return c;
}

Canvas drawEndSquare() {
    // One column narrower than the other tiles. drawGameScreen insists that the rectangle for this
    // sprite has the same size.
    Canvas c(CellWidth - 1, CellHeight);
    // A harbour: wooden quays in the corners around the crossing basin.
    paint(c, [](int x, int y, int) {
        if (y % 4 == 3) return Black;
        if ((x + (y / 4) * 7) % 13 == 0) return Black;
        return (x * 3 + y) % 7 == 0 ? DarkGrey : Brown;
    });
    // Set before the water, which then covers the pair at row 17 in the side channels.
    for (int y = 1; y < 31; y += 8) {
        c.set(3, y, Yellow);
        c.set(36, y, Yellow);
    }
    paintChannel(c, [](int x, int y) { return channelDistance(AllSides, x, y); });
    // Chequered finish in the middle.
    auto flagArea = [](int x, int y) { return x >= 14 && x <= 26 && y >= 11 && y <= 19; };
    outlineShape(c, flagArea, Black);
    paint(c, [&](int x, int y, int) {
        if (!flagArea(x, y)) return -1;
        // Squares three pixels wide and two high, to look about square on the tall pixels. (14,
        // 11) is white and (17, 11) black.
        return ((x - 14) / 3 + (y - 11) / 2) % 2 ? Black : White;
    });
    // A yellow pennant on the quay.
    drawLine(c, 31, 3, 31, 9, Black);
    fillPolygon(c, {{31.5, 2.5}, {37.5, 4.5}, {31.5, 6.5}}, Yellow);
    return c;
}

}  // namespace assets
