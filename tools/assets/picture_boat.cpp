// The boat, seen from above: a white hull with a pointed bow, a wooden deck,
// a red cabin roof towards the stern and a foaming wake behind it.  It is
// drawn from one shape in the boat's own coordinates, so that every heading,
// spin and sinking frame shows the same boat.
#include <algorithm>
#include <cmath>

#include "pictures.h"

namespace assets {

using namespace ink;

namespace {

constexpr double Pi = 3.14159265358979;

struct BoatPose {
    double cx = 20, cy = 15;   // pixel position of the boat's middle
    double angle = 0;          // heading in degrees, 0 up, clockwise
    double scale = 1;
    bool wake = true;
    double sunk = 0;   // 0 afloat .. 1 under water: how much of the boat shows through the water
};

// Half the beam at a point t along the boat (bow at +16, stern at -12).
double halfBeam(double t) {
    if (t < -12 || t > 16) return -1;
    if (t > 4) return 6.2 * (1 - (t - 4) * (t - 4) / 144.0);
    if (t < -10.5) return 6.2 - (-10.5 - t) * 1.2;
    return 6.2;
}

// The colour of the boat at (t, s), or -1 off the hull.  `litSide` and
// `litEnd` say whether the hull's side and its stern face the light (which
// comes from the top left of the screen).
int boatColour(double t, double s, bool litSide, bool litEnd) {
    double w = halfBeam(t);
    if (w < 0 || std::abs(s) > w) return -1;
    if (std::abs(s) > w - 1.5) return litSide ? White : Grey;
    if (t < -10.6) return litEnd ? White : Grey;
    if (t > -8 && t < -0.5 && std::abs(s) < 3.9)   // cabin roof
        return s < 0 ? LightRed : Red;
    if (t >= -0.5 && t < 1.3 && std::abs(s) < 3.9) return LightCyan;   // windscreen
    if (t > 9.5 && std::abs(s) < 1.0) return Yellow;                    // bow light
    return Brown;                                                       // deck
}

void drawBoatAt(Canvas& c, const BoatPose& p) {
    const double a = p.angle * Pi / 180;
    const double fx = std::sin(a), fy = -std::cos(a);   // forward, in visual units
    const double rx = std::cos(a), ry = std::sin(a);    // starboard
    auto local = [&](int x, int y, double& t, double& s) {
        double u = x - p.cx, v = (y - p.cy) * PixelAspect;
        t = (u * fx + v * fy) / p.scale;
        s = (u * rx + v * ry) / p.scale;
    };
    if (p.wake) {
        paint(c, [&](int x, int y, int old) {
            if (old != Blue && old != Cyan) return -1;
            double t, s;
            local(x, y, t, s);
            if (t > -12.5 || t < -22) return -1;
            double spread = 3.5 + (-12.5 - t) * 0.5;
            if (std::abs(std::abs(s) - spread) < 0.8) return (x + y) % 3 ? White : LightCyan;
            if (std::abs(s) < 1.6 && t > -17) return (x + y) % 2 ? White : LightCyan;
            return -1;
        });
        // The bow wave, thrown out to both sides of the stem.
        paint(c, [&](int x, int y, int old) {
            if (old != Blue && old != Cyan) return -1;
            double t, s;
            local(x, y, t, s);
            if (t < 9 || t > 17) return -1;
            return std::abs(std::abs(s) - (18 - t) * 0.75) < 0.8 ? White : -1;
        });
    }
    auto onHull = [&](int x, int y) {
        double t, s;
        local(x, y, t, s);
        return halfBeam(t) >= std::abs(s);
    };
    Canvas before = c;
    outlineShape(c, onHull, Black);
    paint(c, [&](int x, int y, int) {
        double t, s;
        local(x, y, t, s);
        double side = s < 0 ? -1 : 1;
        bool litSide = (side * rx) * -1 + (side * ry) * -1 > -0.2;
        bool litEnd = (-fx) * -1 + (-fy) * -1 > 0;
        int colour = boatColour(t, s, litSide, litEnd);
        if (colour < 0) return -1;
        if (p.sunk > 0) {
            // Under water the boat shows through the blue in an ordered dither;
            // the stern goes down first.
            double depth = p.sunk * 1.6 - (t + 12) / 28.0;
            int level = int(std::clamp(depth, 0.0, 1.0) * 16);
            return ditherColour(x, y, colour, Blue, level);
        }
        return colour;
    });
    if (p.sunk > 0.5) {
        // Once half under, the outline sinks as well.
        paint(c, [&](int x, int y, int old) {
            if (old != Black || before.get(x, y) == Black || onHull(x, y)) return -1;
            return ditherColour(x, y, Black, Blue, int(p.sunk * 14));
        });
    }
}

Canvas channelUnder(int heading) {
    Canvas c(CellWidth, CellHeight);
    paintKelp(c, unsigned(200 + heading), 5);
    int sides = heading % 2 ? SideTop | SideBottom : SideLeft | SideRight;
    paintChannel(c, [sides](int x, int y) { return channelDistance(sides, x, y); });
    return c;
}

void bubbles(Canvas& c, const std::vector<Point>& at) {
    for (const Point& b : at) {
        drawEllipse(c, b.x, b.y, 1.6, 1.2, 0.9, White);
        c.set(int(b.x), int(b.y), LightCyan);
    }
}

}  // namespace

Canvas drawBoat(int heading) {
    Canvas c = channelUnder(heading);
    BoatPose p;
    p.angle = (heading - 1) * 90.0;
    // The boat sits a little forward in its cell, so that the wake fits.
    const double shift = 2.0;
    p.cx += std::sin(p.angle * Pi / 180) * shift;
    p.cy -= std::cos(p.angle * Pi / 180) * shift / PixelAspect;
    drawBoatAt(c, p);
    return c;
}

Canvas drawSpinFrame(int n) {
    Canvas c = drawWhirlpool(n % 2);
    BoatPose p;
    p.angle = (n - 1) * 45.0;
    p.wake = false;
    static const double scales[8] = {1.0, 1.0, 1.0, 1.0, 0.85, 0.7, 0.55, 0.4};
    p.scale = scales[(n - 1) & 7];
    drawBoatAt(c, p);
    return c;
}

Canvas drawSinkFrame(int n) {
    Canvas c(CellWidth, CellHeight);
    paintKelp(c, 7, 11);   // the same kelp as plain water, which follows
    paintChannel(c, [n](int x, int y) { return poolDistance(14.5 - n, x, y); });
    // Rings of foam spread from the boat.
    double ring = 6.0 + 2.5 * n;
    paint(c, [&](int x, int y, int old) {
        if (old != Blue && old != Cyan) return -1;
        double u = (x - 20) / ring, v = (y - 15) * PixelAspect / ring;
        return std::abs(std::sqrt(u * u + v * v) - 1) < 0.09 ? ((x + y) % 2 ? White : LightCyan) : -1;
    });
    BoatPose p;
    p.wake = false;
    switch (n) {
    case 1: p.angle = 15; p.scale = 0.95; p.sunk = 0.25; break;
    case 2: p.angle = 30; p.scale = 0.8; p.sunk = 0.6; break;
    case 3: p.angle = 40; p.scale = 0.6; p.sunk = 0.95; break;
    default: p.scale = 0; break;
    }
    if (p.scale > 0) drawBoatAt(c, p);
    if (n >= 2) bubbles(c, {{12, 9}, {28, 20}});
    if (n >= 3) bubbles(c, {{25, 7}, {14, 21}, {20, 15}});
    if (n >= 4) {
        bubbles(c, {{17, 11}, {23, 17}});
        drawLine(c, 26, 12, 29, 13, Brown);   // a floating plank
        c.set(30, 13, Black);
    }
    return c;
}

Canvas drawResultsPicture() {
    Canvas c(56, 28, Blue);
    for (int y = 2; y < 28; y += 6)
        for (int x = (y * 7) % 11 + 12; x < 56; x += 17) {
            c.set(x, y, LightCyan);
            c.set(x + 1, y, LightCyan);
        }
    BoatPose p;
    p.cx = 34;
    p.cy = 14;
    p.angle = 90;
    p.scale = 1.25;
    drawBoatAt(c, p);
    // A little flag flies over the cabin.
    drawLine(c, 28, 7, 28, 13, Black);
    fillPolygon(c, {{28.5, 4.5}, {34.5, 6}, {28.5, 7.5}}, Yellow);
    return c;
}

}  // namespace assets
