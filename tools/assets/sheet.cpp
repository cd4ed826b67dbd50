// The contact sheet: every named sprite block enlarged three times with its
// name under it, then both full pictures, all in the colours of play.
#include <png.h>

#include <cstdio>

#include "data_files.h"
#include "platform/screen.h"
#include "pictures.h"

namespace assets {

namespace {

struct RgbImage {
    int width, height;
    std::vector<uint8_t> rgb;
    // Pixels lie row by row, three bytes each with no padding between rows, so libpng can take a
    // row straight from the buffer. Widening w first keeps the size from being worked out in int.
    RgbImage(int w, int h, uint8_t grey) : width(w), height(h), rgb(size_t(w) * h * 3, grey) {}
    void set(int x, int y, const std::array<uint8_t, 3>& c) {
        // Whatever is drawn past an edge is clipped here, so the callers below need not check long
        // labels or large blocks.
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
        p[0] = c[0];
        p[1] = c[1];
        p[2] = c[2];
    }
};

// The palette whenever the game screen is on the monitor.
std::array<std::array<uint8_t, 3>, 16> playColours() {
    // An attribute passes through two tables: this palette gives its EGA colour number, and
    // egaColourRgb turns that into red, green and blue. Entries 9 and 13 are changed on a local
    // copy.
    std::array<uint8_t, 16> palette = platform::DefaultPalette;
    palette[13] = 9;
    palette[9] = 11;
    std::array<std::array<uint8_t, 3>, 16> rgb;
    for (int a = 0; a < 16; ++a) rgb[a] = platform::egaColourRgb(palette[a]);
    return rgb;
}

// Each canvas pixel becomes a block of scaleX by scaleY output pixels: with scaleX 3, output
// columns 0 to 2 all read canvas column 0. The pixel value indexes a table of 16 colours
// unchecked, so the canvas may hold only 0 to 15.
void putCanvas(RgbImage& image, const Canvas& c, int x, int y, int scaleX, int scaleY) {
    const auto colours = playColours();
    for (int j = 0; j < c.height * scaleY; ++j)
        for (int i = 0; i < c.width * scaleX; ++i)
            image.set(x + i, y + j, colours[c.get(i / scaleX, j / scaleY)]);
}

void putLabel(RgbImage& image, const TextFont& font, int x, int y, const std::string& text) {
    // The text is first drawn on a canvas of its own, because the font routines draw on a Canvas
    // and not on an RgbImage. Only its set pixels are copied, which leaves the sheet's background
    // showing between the strokes.
    Canvas mask(textWidth(font, text), font.font.height);
    drawText(mask, font, 0, 0, text, 1);
    for (int j = 0; j < mask.height; ++j)
        for (int i = 0; i < mask.width; ++i)
            if (mask.get(i, j)) image.set(x + i, y + j, {230, 230, 230});
}

bool writePng(const std::string& path, const RgbImage& image, std::string& error) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot create " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // With no error handler given, libpng reports a failure in a later call by jumping back to
    // this setjmp, which then returns non-zero. The null tests must come first, as png_jmpbuf
    // needs a valid png. The variables used in the clean-up are not changed after setjmp, so they
    // still hold their values after a jump.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        error = "cannot write " + path;
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, &image.rgb[size_t(y) * image.width * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes what stdio still buffers, so a full disk may show only here; the result
    // counts as part of the write.
    bool ok = std::fclose(file) == 0;
    if (!ok) error = "cannot write " + path;
    return ok;
}

}  // namespace

bool writeIconPng(const std::string& path, int size, std::string& error) {
    // The boat on its channel, square: at 4:3 a cell shows almost square, so
    // each icon pixel takes the cell pixel under it (crisp, no blending).
    const Canvas boat = drawBoat(2);
    RgbImage image(size, size, 0);
    const auto colours = playColours();
    // Multiplying before dividing keeps the source index inside the boat: for a canvas 41 wide and
    // a size of 32, the last column reads 31 * 41 / 32 = 39.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.set(x, y, colours[boat.get(x * boat.width / size, y * boat.height / size)]);
    return writePng(path, image, error);
}

bool writePicturePng(const std::string& path, const Canvas& picture, int scale, std::string& error) {
    // As the monitor shows it: 4:3, each row repeated to the nearest output row.
    const int width = picture.width * scale, height = width * 3 / 4;
    RgbImage image(width, height, 0);
    const auto colours = playColours();
    // A 640 x 350 picture at scale 2 becomes 1280 x 960. Output rows 0 to 2 read picture row 0,
    // row 3 reads row 1, and row 959 reads row 349, so a picture row appears two or three times.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.set(x, y, colours[picture.get(x / scale, y * picture.height / height)]);
    return writePng(path, image, error);
}

bool writeContactSheet(const std::string& path, std::string& error) {
    Fonts fonts;
    Canvas game, title;
    if (!loadFonts(fonts, error) || !drawGameScreen(game, error) || !drawTitleScreen(title, error))
        return false;
    const int width = 1300, scale = 3, scaleY = 4, gap = 14;
    // Lay the sprites out in rows, each with its name under it.
    struct Place {
        // Points into the sprite table itself, which the loop below walks by reference; a copy
        // there would leave the pointer dangling.
        const SpriteRect* rect;
        int x, y;
    };
    std::vector<Place> places;
    int x = gap, y = gap, rowHeight = 0;
    for (const SpriteRect& r : resources::spriteRects) {
        // The corners are inclusive, hence the + 1: a 41 x 31 block takes 123 x 124 pixels, then 4
        // of space and the height of its name. The cell is as wide as the wider of block and name,
        // so neighbouring names cannot overlap.
        int w = (r.x2 - r.x1 + 1) * scale, h = (r.y2 - r.y1 + 1) * scaleY + 4 + fonts.large.font.height;
        int cellWidth = std::max(w, textWidth(fonts.large, r.name));
        if (x + cellWidth > width - gap) {
            x = gap;
            y += rowHeight + gap;
            rowHeight = 0;
        }
        places.push_back({&r, x, y});
        x += cellWidth + gap;
        rowHeight = std::max(rowHeight, h);
    }
    // y moves on only when a row wraps, so the height of the last row is still to be added.
    const int picturesY = y + rowHeight + 2 * gap;
    RgbImage image(width, picturesY + 350 + 2 * gap + fonts.large.font.height, 48);
    for (const Place& p : places) {
        const SpriteRect& r = *p.rect;
        putCanvas(image, crop(game, r.x1, r.y1, r.x2, r.y2), p.x, p.y, scale, scaleY);
        putLabel(image, fonts.large, p.x, p.y + (r.y2 - r.y1 + 1) * scaleY + 4, r.name);
    }
    putLabel(image, fonts.large, gap, picturesY, "KELPAR.OV1 (title)");
    putLabel(image, fonts.large, gap + 640, picturesY, "KELPAR.OV2 (game screen)");
    // Side by side at their own size, the pictures cover columns 7 to 646 and 649 to 1288 of the
    // 1300.
    putCanvas(image, title, gap / 2, picturesY + fonts.large.font.height + 4, 1, 1);
    putCanvas(image, game, gap / 2 + 642, picturesY + fonts.large.font.height + 4, 1, 1);
    return writePng(path, image, error);
}

bool writePlayMock(const std::string& path, std::string& error) {
    Canvas game;
    if (!drawGameScreen(game, error)) return false;
    // Sprites are cut from the untouched game picture while the mock is painted on a copy, so
    // earlier blits cannot spoil later cuts. An unknown name gives a default canvas.
    auto sprite = [&](const std::string& name) {
        for (const SpriteRect& r : resources::spriteRects)
            if (name == r.name) return crop(game, r.x1, r.y1, r.x2, r.y2);
        return Canvas();
    };
    static const int sea[8][9] = {{4, 6, 6, 2, 4, 6, 9, 6, 2}, {5, 1, 3, 5, 5, 13, 5, 10, 5},
                                    {3, 7, 6, 1, 3, 6, 7, 6, 1}, {4, 2, 10, 4, 6, 2, 5, 0, 0},
                                    {8, 5, 4, 1, 2, 3, 7, 6, 2}, {5, 3, 1, 3, 7, 6, 1, 0, 5},
                                    {3, 6, 7, 2, 5, 4, 6, 6, 1}, {0, 0, 3, 1, 3, 1, 18, 14, 12}};
    Canvas screen = game;
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 9; ++col) {
            // A cell code leads to the index of its first animation frame in the sprite table.
            // Column 1, row 3, counted from 0, lands at (276, 118), where the boat is put over its
            // tile afterwards.
            const int index = board::cellKind(sea[row][col]).frames[0];
            blit(screen, sprite(resources::spriteRects[size_t(index)].name), 235 + 41 * col,
                 25 + 31 * row);
        }
    blit(screen, sprite("boatRight"), 235 + 41 * 1, 25 + 31 * 3);
    blit(screen, sprite("tileEndSquare"), 235 + 41 * 7, 25 + 31 * 3);
    blit(screen, sprite("clockBackground"), 130, 24);
    blit(screen, sprite("clockFace"), 143, 24);
    // Three segments of the countdown, filled as the game fills them.
    const int seeds[3][2] = {{181, 33}, {191, 42}, {191, 54}};
    // A flood fill with its own stack: it spreads to the four neighbours and stops at black
    // outlines and at pixels already 12. That second test also makes it end, since no pixel is
    // painted twice.
    for (const auto& seed : seeds) {
        std::vector<std::pair<int, int>> stack = {{seed[0], seed[1]}};
        while (!stack.empty()) {
            auto [x, y] = stack.back();
            stack.pop_back();
            if (!screen.inside(x, y) || screen.get(x, y) == 0 || screen.get(x, y) == 12) continue;
            screen.set(x, y, 12);
            stack.push_back({x + 1, y});
            stack.push_back({x - 1, y});
            stack.push_back({x, y + 1});
            stack.push_back({x, y - 1});
        }
    }
    for (int n = 1; n <= 7; ++n) blit(screen, sprite("meterSegment"), 228 + 14 * (n - 1), 285);
    // The messages and fields in the game's font, where the game writes them.
    std::vector<uint8_t> font;
    if (!makeFont(font, error)) return false;
    blit(screen, sprite("headerStrip"), 350, 2);
    drawFontFileText(screen, font, 350, 2, "DOUBLE POINTS !", 14);
    drawFontFileText(screen, font, 554, 297, " 280", 0);
    drawFontFileText(screen, font, 554, 312, " 15", 0);
    drawFontFileText(screen, font, 554, 327, " 56", 0);
    drawFontFileText(screen, font, 522, 280, "LEVEL: 1", 9);
    // The same words again one pixel up and to the left, so the first drawing is left showing as a
    // shadow; the order matters.
    drawFontFileText(screen, font, 521, 279, "LEVEL: 1", 1);
    return writePicturePng(path, screen, 2, error);
}

}  // namespace assets
