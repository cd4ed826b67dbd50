// Drawing helpers of the picture generator: an attribute canvas (one byte a
// pixel, attribute 0..15) and the few primitives the artwork is drawn with.
// Everything is clipped to the canvas.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "psf.h"

namespace assets {

struct Canvas {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;

    Canvas() = default;
    Canvas(int w, int h, int fill = 0)
        : width(w), height(h), pixels(size_t(w) * h, uint8_t(fill)) {}
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // Pixels outside read as `outside`.
    int get(int x, int y, int outside = 0) const {
        return inside(x, y) ? pixels[size_t(y) * width + x] : outside;
    }
    void set(int x, int y, int colour) {
        if (inside(x, y)) pixels[size_t(y) * width + x] = uint8_t(colour & 15);
    }
};

struct Point {
    double x = 0, y = 0;
};

// The screen is shown at 4:3, so a pixel is this many times as tall as wide.
constexpr double PixelAspect = 1.3714;

void fillRect(Canvas& c, int x1, int y1, int x2, int y2, int colour);
void drawRect(Canvas& c, int x1, int y1, int x2, int y2, int colour);
void drawLine(Canvas& c, int x1, int y1, int x2, int y2, int colour);
// A line about `width` pixels thick (4-connected even at width 1.5).
void drawThickLine(Canvas& c, double x1, double y1, double x2, double y2, double width,
                   int colour);
// Ellipse of pixel centres with ((x-cx)/rx)^2 + ((y-cy)/ry)^2 <= 1.
void fillEllipse(Canvas& c, double cx, double cy, double rx, double ry, int colour);
// Ring between the ellipse (rx, ry) and the one `thickness` pixels inside it.
void drawEllipse(Canvas& c, double cx, double cy, double rx, double ry, double thickness,
                 int colour);
// Scan-line fill of a polygon (pixel centres, even-odd rule).
void fillPolygon(Canvas& c, const std::vector<Point>& points, int colour);
// Ordered (4 x 4 Bayer) dither: `level` of 16 pixels take colour b, the rest a.
int ditherColour(int x, int y, int a, int b, int level);
void ditherRect(Canvas& c, int x1, int y1, int x2, int y2, int a, int b, int level);
// Repaints every pixel for which `colourAt` gives a colour (>= 0; -1 keeps it).
void paint(Canvas& c, const std::function<int(int x, int y, int old)>& colourAt);
// Copies `src` onto `dst` with its top-left pixel at (x, y).
void blit(Canvas& dst, const Canvas& src, int x, int y);
// Copies a rectangle out of a canvas.
Canvas crop(const Canvas& src, int x1, int y1, int x2, int y2);
// Bitmap art: one string a row, '.' or ' ' leaves the pixel, other
// characters are looked up in `key` (pairs of character, colour).
void drawArt(Canvas& c, int x, int y, const std::vector<std::string>& rows,
             const std::string& key, const std::vector<int>& colours);
// Puts a dark outline around a shape: every pixel that is not part of the
// shape but touches it (4-neighbours, or 8 when `diagonal`) gets `colour`.
void outlineShape(Canvas& c, const std::function<bool(int x, int y)>& inShape, int colour,
                  bool diagonal = false);

// Text from a console font.
struct TextFont {
    fontsource::ConsoleFont font;
    int advance = 0;   // pixels from one character to the next (at scale 1)
};
bool loadTextFont(const std::string& fileName, int advance, TextFont& font, std::string& error);
int textWidth(const TextFont& font, const std::string& text, int scale = 1);
void drawText(Canvas& c, const TextFont& font, int x, int y, const std::string& text, int colour,
              int scale = 1);
void drawTextScaled(Canvas& c, const TextFont& font, int x, int y, const std::string& text,
                    int colour, int scaleX, int scaleY);
// Text with a shadow one pixel right and below (or `dx`, `dy` away).
void drawShadowText(Canvas& c, const TextFont& font, int x, int y, const std::string& text,
                    int colour, int shadow, int scale = 1, int dx = 1, int dy = 1);
// Text centred horizontally on cx.
void drawCentredText(Canvas& c, const TextFont& font, int cx, int y, const std::string& text,
                     int colour, int scale = 1, int shadow = -1);

// The fonts the artwork uses, loaded once.
struct Fonts {
    TextFont small;    // 8 x 8
    TextFont normal;   // 8 x 14
    TextFont large;    // 8 x 16
};
bool loadFonts(Fonts& fonts, std::string& error);

}  // namespace assets
