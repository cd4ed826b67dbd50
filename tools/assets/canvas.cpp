/*
 * Draws shapes, dithers, bitmap art and console-font text into a Canvas of 4-bit colours. Every
 * pixel is written through Canvas::set, which drops points outside the canvas and keeps the low
 * four bits of the colour, so callers may draw over the borders. Nothing is blended: later calls
 * cover earlier ones. Text needs a TextFont filled by loadTextFont first, and its drawing
 * functions all end in drawTextScaled, which paints each font pixel as a small fillRect.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

namespace assets {

void fillRect(Canvas& c, int x1, int y1, int x2, int y2, int colour) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // Both corners are included. Limiting the loops here, not just in set, keeps a rectangle far
    // larger than the canvas cheap.
    for (int y = std::max(y1, 0); y <= std::min(y2, c.height - 1); ++y)
        for (int x = std::max(x1, 0); x <= std::min(x2, c.width - 1); ++x) c.set(x, y, colour);
}

void drawRect(Canvas& c, int x1, int y1, int x2, int y2, int colour) {
    fillRect(c, x1, y1, x2, y1, colour);
    fillRect(c, x1, y2, x2, y2, colour);
    fillRect(c, x1, y1, x1, y2, colour);
    fillRect(c, x2, y1, x2, y2, colour);
}

void drawLine(Canvas& c, int x1, int y1, int x2, int y2, int colour) {
    int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    // dy is kept negative so that err can hold the sum of both axes' errors, which makes one loop
    // serve all directions. From (0,0) to (3,1), err starts at 2 and the pixels are (0,0), (1,0),
    // (2,1), (3,1).
    int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        c.set(x1, y1, colour);
        // Tested after painting, so the end point is included and a line of zero length still
        // gives one pixel.
        if (x1 == x2 && y1 == y2) break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

void drawThickLine(Canvas& c, double x1, double y1, double x2, double y2, double width,
                   int colour) {
    double half = width / 2;
    int minX = int(std::floor(std::min(x1, x2) - half)), maxX = int(std::ceil(std::max(x1, x2) + half));
    int minY = int(std::floor(std::min(y1, y2) - half)), maxY = int(std::ceil(std::max(y1, y2) + half));
    double vx = x2 - x1, vy = y2 - y1, len2 = vx * vx + vy * vy;
    for (int y = minY; y <= maxY; ++y)
        for (int x = minX; x <= maxX; ++x) {
            // Position of the pixel's projection along the segment, 0 at the start and 1 at the
            // end. A segment without length uses 0 and becomes a disc.
            double t = len2 > 0 ? ((x - x1) * vx + (y - y1) * vy) / len2 : 0;
            // Beyond the ends the distance is taken to the end point, which rounds the line's
            // ends.
            t = std::clamp(t, 0.0, 1.0);
            double px = x1 + t * vx - x, py = y1 + t * vy - y;
            if (px * px + py * py <= half * half) c.set(x, y, colour);
        }
}

void fillEllipse(Canvas& c, double cx, double cy, double rx, double ry, int colour) {
    for (int y = int(std::floor(cy - ry)); y <= int(std::ceil(cy + ry)); ++y)
        for (int x = int(std::floor(cx - rx)); x <= int(std::ceil(cx + rx)); ++x) {
            // A zero radius paints nothing: the division gives infinity or NaN, and both fail the
            // test below.
            double u = (x - cx) / rx, v = (y - cy) / ry;
            if (u * u + v * v <= 1.0) c.set(x, y, colour);
        }
}

void drawEllipse(Canvas& c, double cx, double cy, double rx, double ry, double thickness,
                 int colour) {
    // The lower limit keeps the inner radii above zero for the divisions below when the thickness
    // reaches a radius.
    double irx = std::max(rx - thickness, 0.01), iry = std::max(ry - thickness, 0.01);
    for (int y = int(std::floor(cy - ry)); y <= int(std::ceil(cy + ry)); ++y)
        for (int x = int(std::floor(cx - rx)); x <= int(std::ceil(cx + rx)); ++x) {
            double u = (x - cx) / rx, v = (y - cy) / ry;
            double iu = (x - cx) / irx, iv = (y - cy) / iry;
            if (u * u + v * v <= 1.0 && iu * iu + iv * iv > 1.0) c.set(x, y, colour);
        }
}

void fillPolygon(Canvas& c, const std::vector<Point>& points, int colour) {
    if (points.size() < 3) return;
    double minY = points[0].y, maxY = points[0].y;
    for (const Point& p : points) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    std::vector<double> xs;
    for (int y = int(std::floor(minY)); y <= int(std::ceil(maxY)); ++y) {
        xs.clear();
        for (size_t i = 0; i < points.size(); ++i) {
            const Point& a = points[i];
            const Point& b = points[(i + 1) % points.size()];
            // Counting only the end with the smaller y makes a vertex between two edges count once
            // as the outline passes through it. Horizontal edges never match, so the division
            // cannot be by zero.
            if ((a.y <= y && b.y > y) || (b.y <= y && a.y > y))
                xs.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        std::sort(xs.begin(), xs.end());
        // Between each pair of crossings lies the inside. Crossings at 2.0 and 5.0 paint x = 2 to
        // 4, so a neighbour starting at 5.0 does not overlap.
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            for (int x = int(std::ceil(xs[i] - 0.5)); x <= int(std::floor(xs[i + 1] - 0.5)); ++x)
                c.set(x, y, colour);
    }
}

int ditherColour(int x, int y, int a, int b, int level) {
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // The pattern is tied to canvas coordinates, so adjoining areas mesh. Level 0 gives only a, 16
    // only b; at level 4, row 0 takes b at x = 0 and 2.
    return bayer[y & 3][x & 3] < level ? b : a;
}

// Unlike fillRect, this does not swap corners: reversed ones paint nothing.
void ditherRect(Canvas& c, int x1, int y1, int x2, int y2, int a, int b, int level) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) c.set(x, y, ditherColour(x, y, a, b, level));
}

void paint(Canvas& c, const std::function<int(int x, int y, int old)>& colourAt) {
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            int old = c.get(x, y);
            int n = colourAt(x, y, old);
            if (n >= 0) c.set(x, y, n);
        }
}

// Colour 0 is copied like any other; there is no transparent colour.
void blit(Canvas& dst, const Canvas& src, int x, int y) {
    for (int j = 0; j < src.height; ++j)
        for (int i = 0; i < src.width; ++i) dst.set(x + i, y + j, src.get(i, j));
}

Canvas crop(const Canvas& src, int x1, int y1, int x2, int y2) {
    // Both corners belong to the copy, so 10 to 12 is 3 wide; they must come in ascending order.
    // Parts outside src become 0.
    Canvas out(x2 - x1 + 1, y2 - y1 + 1);
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) out.set(x - x1, y - y1, src.get(x, y));
    return out;
}

void drawArt(Canvas& c, int x, int y, const std::vector<std::string>& rows, const std::string& key,
             const std::vector<int>& colours) {
    for (size_t j = 0; j < rows.size(); ++j)
        for (size_t i = 0; i < rows[j].size(); ++i) {
            // The character's index in key selects the colour: with key "ab" and colours {4, 14},
            // 'b' paints 14. Characters without a colour leave the pixel alone.
            size_t k = key.find(rows[j][i]);
            if (k != std::string::npos && k < colours.size())
                c.set(x + int(i), y + int(j), colours[k]);
        }
}

void outlineShape(Canvas& c, const std::function<bool(int x, int y)>& inShape, int colour,
                  bool diagonal) {
    // Marks are collected before any painting, because inShape may read this canvas and would
    // otherwise take fresh outline for shape.
    std::vector<uint8_t> edge(c.pixels.size(), 0);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            if (inShape(x, y)) continue;
            bool touch = false;
            for (int dy = -1; dy <= 1 && !touch; ++dy)
                for (int dx = -1; dx <= 1 && !touch; ++dx) {
                    if (dx == 0 && dy == 0) continue;
                    if (!diagonal && dx != 0 && dy != 0) continue;
                    // At the borders this asks about points just outside the canvas, so inShape
                    // must accept them.
                    touch = inShape(x + dx, y + dy);
                }
            if (touch) edge[size_t(y) * c.width + x] = 1;
        }
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            if (edge[size_t(y) * c.width + x]) c.set(x, y, colour);
}

bool loadTextFont(const std::string& fileName, int advance, TextFont& font, std::string& error) {
    if (!fontsource::loadConsoleFont(fileName, font.font, error)) return false;
    font.advance = advance > 0 ? advance : font.font.width;
    return true;
}

int textWidth(const TextFont& font, const std::string& text, int scale) {
    if (text.empty()) return 0;
    // The last character counts its full width, not its advance: 3 characters with advance 9 and
    // width 8 at scale 2 give 36 + 16 = 52.
    return (int(text.size()) - 1) * font.advance * scale + font.font.width * scale;
}

void drawText(Canvas& c, const TextFont& font, int x, int y, const std::string& text, int colour,
              int scale) {
    drawTextScaled(c, font, x, y, text, colour, scale, scale);
}

void drawTextScaled(Canvas& c, const TextFont& font, int x, int y, const std::string& text,
                    int colour, int scaleX, int scaleY) {
    // Unsigned, so bytes above 127 do not become huge codes when widened to char32_t.
    for (unsigned char ch : text) {
        const std::vector<uint32_t>* rows = font.font.find(char32_t(ch));
        if (rows) {
            for (int j = 0; j < int(rows->size()); ++j)
                for (int i = 0; i < font.font.width; ++i)
                    if ((*rows)[j] >> (font.font.width - 1 - i) & 1)
                        fillRect(c, x + i * scaleX, y + j * scaleY, x + i * scaleX + scaleX - 1,
                                 y + j * scaleY + scaleY - 1, colour);
        }
        // A character without a glyph still advances, keeping the text in step with textWidth.
        x += font.advance * scaleX;
    }
}

void drawShadowText(Canvas& c, const TextFont& font, int x, int y, const std::string& text,
                    int colour, int shadow, int scale, int dx, int dy) {
    // The shadow goes first so that the text covers it where they overlap.
    drawText(c, font, x + dx, y + dy, text, shadow, scale);
    drawText(c, font, x, y, text, colour, scale);
}

void drawCentredText(Canvas& c, const TextFont& font, int cx, int y, const std::string& text,
                     int colour, int scale, int shadow) {
    int x = cx - textWidth(font, text, scale) / 2;
    // 0 is a usable shadow colour; only a negative value means none.
    if (shadow >= 0) drawText(c, font, x + 1, y + 1, text, shadow, scale);
    drawText(c, font, x, y, text, colour, scale);
}

bool loadFonts(Fonts& fonts, std::string& error) {
    const std::string dir = KELPAR_CONSOLE_FONT_DIR;
    // Stops at the first font that fails, leaving the earlier ones loaded.
    return loadTextFont(dir + "/Uni2-VGA8.psf.gz", 8, fonts.small, error) &&
           loadTextFont(dir + "/Uni2-VGA14.psf.gz", 8, fonts.normal, error) &&
           loadTextFont(dir + "/Uni2-VGA16.psf.gz", 8, fonts.large, error);
}

}  // namespace assets
