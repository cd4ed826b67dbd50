/*
 * Turns a dumped page into a View by comparing it with the game picture. SpriteSet::load has to
 * succeed first, since shows compares pixels of the decoded picture with those of the page.
 * readView tries the tile sprites on each board cell, then looks for the speed button and the
 * meter. Only when too few cells are recognised does it fall back on textScreen, which judges by a
 * few probe pixels and text colours.
 */
#include "screen_reader.h"

#include <cstdio>
#include <fstream>

namespace autoplay {

namespace {

struct TileSprite {
    Sprite sprite;
    int code;
    int heading;   // of a boat sprite
};

// Every sprite a board cell can show while the boat sails, with the code it
// stands for: the frames of every kind of cell, then the boats.
const std::vector<TileSprite> tileSprites = [] {
    // readView takes the first sprite that matches, so the order here decides between sprites with
    // equal pixels.
    std::vector<TileSprite> list;
    for (const board::CellKind& kind : board::cellKinds)
        for (int frame : kind.frames)
            if (frame != board::NoSprite) list.push_back({spriteAt(size_t(frame)), kind.code, 0});
    // Headings run clockwise from 1 for up, the order in which Player::countdown counts its turns;
    // tiles carry 0.
    list.push_back({sprites::boatUp, Boat, 1});
    list.push_back({sprites::boatRight, Boat, 2});
    list.push_back({sprites::boatDown, Boat, 3});
    list.push_back({sprites::boatLeft, Boat, 4});
    return list;
}();

// Whether any pixel of the rectangle (corners included) has colour `c`.
bool any(const Page& page, int x1, int y1, int x2, int y2, int c) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (page.at(x, y) == c) return true;
    return false;
}

Screen textScreen(const Page& page) {
    if (page.at(0, 0) == 9 && page.at(6, 4) == 1 && page.at(7, 5) == 0 && page.at(639, 349) == 9)
        return Screen::Directions;
    if (page.at(239, 69) == 15 && page.at(600, 224) == 15 && page.at(255, 87) == 9 &&
        page.at(256, 88) == 1)
        return any(page, 280, 180, 520, 205, 14) ? Screen::BonusFacts : Screen::BoatFacts;
    // Both probes must have the colour of the cleared board area, or the tests below would judge
    // text by its colour on some other screen.
    if (page.at(236, 26) != 1 || page.at(602, 271) != 1) return Screen::Other;
    // The board area is cleared: results, tables and questions.
    // The table's row numbers, white at the left; the results show red lines.
    const bool tableRows = any(page, 260, 95, 275, 240, 15) && !any(page, 236, 85, 602, 165, 12);
    const bool clickPrompt = any(page, 278, 250, 470, 262, 9);
    if (tableRows && clickPrompt) return Screen::TopTenWait;
    if (tableRows && any(page, 285, 250, 460, 262, 14)) return Screen::Initials;
    if (!tableRows && clickPrompt && any(page, 300, 40, 460, 52, 15)) return Screen::Completion;
    if (!any(page, 240, 28, 600, 60, 14) && any(page, 290, 100, 560, 125, 14) &&
        any(page, 304, 175, 560, 187, 15))
        return Screen::PlayAgain;
    return Screen::Other;
}

}  // namespace

// Cells lie 41 pixels apart across and 31 down, so column 9, row 8 starts at (563, 242).
int cellX(int col) { return 235 + 41 * (col - 1); }
int cellY(int row) { return 25 + 31 * (row - 1); }

bool SpriteSet::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    // A file that could not be opened gives no data and ends here too. The size test comes first
    // so that the header bytes can be read.
    if (data.size() < 128 || data[0] != 10) {
        error = path + " is not a picture";
        return false;
    }
    // Run-length coded plane lines, four planes to a row, leftmost pixel in
    // the top bit.
    const int planes = data[65], lineBytes = data[66] | data[67] << 8;
    // A row of 640 pixels needs 80 bytes per plane; longer lines pass, and `put` skips their
    // padding.
    if (planes != 4 || lineBytes < Width / 8) {
        error = path + ": unexpected picture layout";
        return false;
    }
    size_t pos = 128;
    int row = 0, plane = 0, byteInLine = 0;
    // Adds one byte of one plane to eight pixels: 0x80 as byte 2 of a line in plane 3 sets bit 8
    // of pixel 16. Bits are only ORed in, so the picture must be all zero beforehand.
    auto put = [&](uint8_t value) {
        if (row >= Height) return;
        if (byteInLine < Width / 8)
            for (int bit = 0; bit < 8; ++bit)
                if (value & (0x80 >> bit))
                    picture.pixels[size_t(row) * Width + byteInLine * 8 + bit] |=
                        uint8_t(1 << plane);
        if (++byteInLine == lineBytes) {
            byteInLine = 0;
            if (++plane == 4) {
                plane = 0;
                ++row;
            }
        }
    };
    while (pos < data.size() && row < Height) {
        const uint8_t code = data[pos++];
        // The low six bits are a run's length: 0xC5 followed by 7 puts 7 five times. A run may
        // cross a line's end, as `put` keeps the position.
        if (code >= 192) {
            if (pos >= data.size()) break;
            const uint8_t value = data[pos++];
            for (int k = 0; k < (code & 63); ++k) put(value);
        } else {
            put(code);
        }
    }
    if (row < Height) {
        error = path + " ends before its last row";
        return false;
    }
    return true;
}

// Nothing is clipped: the caller must keep the rectangle inside the page.
bool SpriteSet::shows(const Page& page, const Sprite& s, int x, int y) const {
    for (int dy = 0; dy < s.h; ++dy) {
        const uint8_t* want = &picture.pixels[size_t(s.y1 + dy) * Width + s.x1];
        const uint8_t* have = &page.pixels[size_t(y + dy) * Width + x];
        for (int dx = 0; dx < s.w; ++dx)
            if (want[dx] != have[dx]) return false;
    }
    return true;
}

bool readDump(const std::string& path, Page& page) {
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(page.pixels.data()), std::streamsize(page.pixels.size()));
    // The count read tells a short or unopened file; the page may then be partly overwritten.
    return in.gcount() == std::streamsize(page.pixels.size());
}

View readView(const SpriteSet& sheet, const Page& page) {
    View v;
    int known = 0;
    for (int col = 1; col <= Cols; ++col)
        for (int row = 1; row <= Rows; ++row) {
            v.code[col][row] = Unknown;
            for (const TileSprite& t : tileSprites) {
                if (!sheet.shows(page, t.sprite, cellX(col), cellY(row))) continue;
                v.code[col][row] = t.code;
                v.heading[col][row] = t.heading;
                ++known;
                // With several boats the last in column order stays, so the position is sure only
                // when `boats` is 1.
                if (t.code == Boat) {
                    ++v.boats;
                    v.boatCol = col;
                    v.boatRow = row;
                    v.boatDir = t.heading;
                } else if (t.code == EndSquare) {
                    v.endCol = col;
                    v.endRow = row;
                }
                break;
            }
        }
    v.sailing = sheet.shows(page, sprites::speedButton, 138, 29);
    v.meterFull = sheet.shows(page, sprites::meterFullBar, 313, 284);
    if (v.meterFull) v.meter = 20;
    // Counts from the left up to the first gap: segments at 228, 242 and 256 but none at 270 give
    // 3.
    while (!v.meterFull && v.meter < 20 &&
           sheet.shows(page, sprites::meterSegment, 228 + 14 * v.meter, 285))
        ++v.meter;
    // The note is tested first, as enough tiles may still show around it to pass for Play. That
    // takes 40 of the 72 cells, which leaves room for animated or covered ones.
    if (sheet.shows(page, sprites::tileEndSquare, 394, 182) && page.at(239, 69) == 15)
        v.screen = Screen::Note;
    else if (known >= 40)
        v.screen = Screen::Play;
    else
        v.screen = textScreen(page);
    return v;
}

}  // namespace autoplay
