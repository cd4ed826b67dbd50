// KELPAR.OV1 and KELPAR.OV2 as the build makes them: the file format (read
// back by an outside decoder and by netpbm), and the artwork the game relies
// on: every sprite where the game cuts it, tiles whose channels join, a clock
// whose segments fill one by one, and panel faces under the click rectangles.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/screen.h"
#include "support/run_headless.h"

namespace {

// Pixel (x, y) of a picture is element y * W + x, so a whole picture is 224,000 bytes.
constexpr int W = 640, H = 350;
using Picture = std::vector<uint8_t>;   // one attribute a pixel, row by row

// A file that cannot be opened gives an empty vector and no error, so callers have to check the
// size or emptiness before they compare or index.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string generator = KELPAR_BUILD_DIR "/kelpar-assets";

// An outside reading of the file format: runs (0xC0 | count, value) and
// literal bytes, four plane lines a row, leftmost pixel in the top bit.
struct Decoded {
    // Starts at 0 because the decoder only ORs plane bits in; rows the data never reach stay 0.
    Picture pixels = Picture(W * H, 0);
    int rows = 0;                 // complete rows decoded
    bool runAcrossLines = false;  // a run went on from one plane line into the next
    bool runAcrossRows = false;   // a run went on from one picture row into the next
    // A run code with count 0 was met; it adds no bytes to the stream, so only this flag shows it.
    bool zeroRun = false;
    // Set only when the expanded data are exactly 350 rows long; the early returns leave it false.
    bool ok = false;
};

// Works in two passes: first all codes are expanded into one flat byte stream, then each pixel's
// four bits are gathered from it. The flat stream is what lets a run continue over a line or row
// end without special handling, while the flags record that it happened.
Decoded decodePcx(const std::vector<uint8_t>& file) {
    Decoded d;
    // The size test has to come first, since the header bytes are indexed right after it. A wrong
    // signature or plane count returns with ok false and no rows.
    if (file.size() < 128 || file[0] != 10 || file[65] != 4) return d;
    // Low byte first. For these files it is 80 bytes a plane line, hence 320 bytes a picture row.
    const int bytesPerLine = file[66] | file[67] << 8;
    const int rowBytes = 4 * bytesPerLine;
    std::vector<uint8_t> stream;
    // No step in the loop header: a literal takes one byte and a run two, so the body moves i
    // itself.
    for (size_t i = 128; i < file.size();) {
        uint8_t code = file[i++];
        int count = 1;
        uint8_t value = code;
        // Any byte with both top bits set is a run code, so a literal value of 0xC0 or more has to
        // be stored as a run of one. For example 0xC5 0xFF expands to five bytes of 0xFF; the
        // longest run is 63.
        if (code >= 0xC0) {
            // A run code as the very last byte has no value to repeat; the data count as broken
            // and ok stays false.
            if (i >= file.size()) return d;
            count = code & 0x3F;
            value = file[i++];
            if (count == 0) d.zeroRun = true;
            size_t start = stream.size();
            // Compares the line of the run's first byte with that of its last. With 80 bytes a
            // line, a run of 5 from offset 78 ends at 82 and crosses (0 against 1), while one from
            // 75 ends at 79 and does not. The count > 0 guard keeps the unsigned start + count - 1
            // from wrapping at the start of the stream.
            if (count > 0 && start / bytesPerLine != (start + count - 1) / bytesPerLine)
                d.runAcrossLines = true;
            // A row end is also a plane line end, so a run that sets this flag has set the other
            // one too.
            if (count > 0 && start / rowBytes != (start + count - 1) / rowBytes)
                d.runAcrossRows = true;
        }
        stream.insert(stream.end(), size_t(count), value);
    }
    // Rounds down, so a partly filled last row is not counted and the loop below never reads it.
    d.rows = int(stream.size() / rowBytes);
    // Capped at H so that surplus data cannot write past the pixel array; the surplus still makes
    // ok false.
    for (int y = 0; y < std::min(d.rows, H); ++y)
        for (int plane = 0; plane < 4; ++plane)
            for (int x = 0; x < W; ++x) {
                // The four plane lines of a row follow one another. Pixel x 9 of row 0 in plane 2
                // is in byte 0 + 2 * 80 + 1 = 161.
                uint8_t byte = stream[size_t(y) * rowBytes + plane * bytesPerLine + x / 8];
                // Bit 7 is the leftmost pixel, so x 9 is read by shifting right 6. Each plane adds
                // one bit of the attribute: a pixel set in planes 0 and 2 becomes 1 + 4 = 5.
                if (byte >> (7 - x % 8) & 1) d.pixels[y * W + x] |= uint8_t(1 << plane);
            }
    // Exact equality, so both missing and trailing bytes are reported.
    d.ok = stream.size() == size_t(rowBytes) * H;
    return d;
}

// The canvases the generator draws, written raw next to the decoded files.
class Pictures : public ::testing::Test {
protected:
    // Runs the generator once for the whole suite; every test then shares the two loaded canvases
    // and must leave them unchanged, which is why the helpers take them by const reference.
    static void SetUpTestSuite() {
        dir = new std::string(testsupport::makeTempDir("pictures"));
        std::string cmd = generator + " --canvas " + *dir;
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        title = new Picture(readFile(*dir + "/title.raw"));
        game = new Picture(readFile(*dir + "/game.raw"));
    }
    static void TearDownTestSuite() {
        // The folder goes first, while its name still exists. The pictures were read into memory
        // at set-up and do not need it any more.
        std::filesystem::remove_all(*dir);
        delete dir;
        delete title;
        delete game;
    }
    // Runs before each test. The raw files hold one byte a pixel with no header, so any other size
    // means a failed or changed export; stopping here keeps the unchecked indexing in the tests
    // within bounds.
    void SetUp() override {
        ASSERT_EQ(title->size(), size_t(W * H));
        ASSERT_EQ(game->size(), size_t(W * H));
    }
    // Does no range check. It returns int so that a failed comparison prints a number and not a
    // character.
    static int at(const Picture& p, int x, int y) { return p[size_t(y) * W + x]; }
    static std::string* dir;
    static Picture* title;
    static Picture* game;
};
std::string* Pictures::dir = nullptr;
Picture* Pictures::title = nullptr;
Picture* Pictures::game = nullptr;

TEST_F(Pictures, HeaderIsA640By350FourPlanePcxWithTheEgaColours) {
    for (const char* name : {"KELPAR.OV1", "KELPAR.OV2"}) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> f = readFile(std::string(KELPAR_BUILD_DIR "/") + name);
        ASSERT_GT(f.size(), 128u);
        // Header words are stored low byte first.
        auto word = [&](int at) { return f[at] | f[at + 1] << 8; };
        EXPECT_EQ(f[0], 10);
        EXPECT_EQ(f[1], 5);
        EXPECT_EQ(f[2], 1);
        EXPECT_EQ(f[3], 1);
        EXPECT_EQ(word(4), 0);
        EXPECT_EQ(word(6), 0);
        // The picture's corners are inclusive, hence 639 and 349 for 640 by 350.
        EXPECT_EQ(word(8), 639);
        EXPECT_EQ(word(10), 349);
        EXPECT_EQ(f[65], 4);
        // 640 pixels at one bit each in a plane line.
        EXPECT_EQ(word(66), 80);
        EXPECT_EQ(word(68), 1);
        for (int i = 0; i < 16; ++i) {
            // The header must hold the RGB value that each attribute shows through the default
            // palette, not the attribute or the palette number itself.
            auto rgb = platform::egaColourRgb(platform::DefaultPalette[i]);
            // Three bytes a colour from offset 16, so colour 15 occupies bytes 61 to 63.
            for (int k = 0; k < 3; ++k) EXPECT_EQ(f[16 + 3 * i + k], rgb[k]) << "colour " << i;
        }
    }
}

TEST_F(Pictures, DecodingTheFilesGivesBackTheDrawnPicturesExactly) {
    const std::pair<const char*, const Picture*> files[] = {{"KELPAR.OV1", title}, {"KELPAR.OV2", game}};
    bool anyRunAcrossLines = false;
    for (const auto& [name, picture] : files) {
        SCOPED_TRACE(name);
        Decoded d = decodePcx(readFile(std::string(KELPAR_BUILD_DIR "/") + name));
        // The comparison with the canvas below means something only when all 350 rows were
        // decoded, so a short file ends the test here.
        ASSERT_TRUE(d.ok) << "the data end after " << d.rows << " rows";
        EXPECT_FALSE(d.zeroRun);
        // Readers that decode a row (four plane lines) at a time, as common
        // image tools do, need every row to start with a fresh code.
        EXPECT_FALSE(d.runAcrossRows);
        EXPECT_TRUE(d.pixels == *picture);
        // Gathered over both files: it is enough that one of them contains such a run.
        anyRunAcrossLines = anyRunAcrossLines || d.runAcrossLines;
    }
    // The game's decoder must cope with runs that go on into the next plane line.
    EXPECT_TRUE(anyRunAcrossLines);
}

TEST_F(Pictures, NetpbmReadsBothPicturesPixelForPixel) {
    const std::pair<const char*, const Picture*> files[] = {{"KELPAR.OV1", title}, {"KELPAR.OV2", game}};
    for (const auto& [name, picture] : files) {
        SCOPED_TRACE(name);
        std::string cmd = std::string("pcxtoppm ") + KELPAR_BUILD_DIR "/" + name + " 2>/dev/null";
        FILE* pipe = popen(cmd.c_str(), "r");
        // popen succeeds as soon as the shell starts, so a missing pcxtoppm is not noticed here
        // but by the header scan below, which then finds nothing to read.
        ASSERT_NE(pipe, nullptr);
        int w = 0, h = 0, max = 0;
        ASSERT_EQ(std::fscanf(pipe, "P6 %d %d %d", &w, &h, &max), 3);
        // Exactly one whitespace byte separates the PPM header from the binary pixels, and fscanf
        // leaves it unread. Without this every colour byte would be shifted by one.
        std::fgetc(pipe);
        std::vector<uint8_t> rgb(size_t(w) * h * 3);
        size_t got = std::fread(rgb.data(), 1, rgb.size(), pipe);
        // The pipe is closed before the assertions on what was read, since a failing ASSERT
        // returns from the test at once.
        pclose(pipe);
        ASSERT_EQ(w, W);
        ASSERT_EQ(h, H);
        ASSERT_EQ(max, 255);
        ASSERT_EQ(got, rgb.size());
        // Mismatches are counted and reported once; a check on each pixel could print up to
        // 224,000 failures.
        int wrong = 0;
        for (int i = 0; i < W * H; ++i) {
            auto want = platform::egaColourRgb(platform::DefaultPalette[(*picture)[i]]);
            if (rgb[3 * i] != want[0] || rgb[3 * i + 1] != want[1] || rgb[3 * i + 2] != want[2]) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
    }
}

// --- the sprite sheet ------------------------------------------------------

struct Rect {
    // All four bounds are inclusive, so a block is x2 - x1 + 1 pixels wide: tileWater, from 516 to
    // 556, is 41. The name is the key that block() looks up.
    const char* name;
    int x1, y1, x2, y2;
};
// The blocks the game cuts from the game screen, in its order.
const Rect sheet[] = {
    {"meterFullBar", 448, 163, 556, 172},      {"tileRenewingBonus", 514, 45, 554, 75},
    {"tileEndSquare", 345, 237, 384, 267},     {"resultsPicture", 236, 29, 291, 56},
    {"tilePenaltyA", 242, 238, 282, 268},      {"tilePenaltyB", 293, 238, 333, 268},
    {"tilePenaltyC", 243, 201, 283, 231},      {"headerStrip", 350, 2, 496, 17},
    {"tileBigBonus", 344, 203, 384, 233},      {"spinFrame1", 414, 26, 454, 56},
    {"spinFrame2", 462, 30, 502, 60},          {"spinFrame3", 560, 45, 600, 75},
    {"spinFrame4", 559, 83, 599, 113},         {"spinFrame5", 559, 117, 599, 147},
    {"spinFrame6", 559, 150, 599, 180},        {"spinFrame7", 560, 184, 600, 214},
    {"spinFrame8", 559, 217, 599, 247},        {"tileWhirlpoolA", 323, 31, 363, 61},
    {"tileWhirlpoolB", 370, 31, 410, 61},      {"speedButton", 471, 231, 539, 259},
    {"clockFace", 470, 180, 532, 227},         {"clockBackground", 130, 24, 206, 74},
    {"meterEmptyBar", 227, 284, 509, 294},     {"meterSegment", 448, 184, 461, 192},
    {"sinkFrame1", 263, 164, 303, 194},        {"sinkFrame2", 311, 164, 351, 194},
    {"sinkFrame3", 356, 164, 396, 194},        {"sinkFrame4", 402, 164, 442, 194},
    {"boatLeft", 411, 86, 451, 116},           {"boatRight", 411, 125, 451, 155},
    {"boatUp", 314, 125, 354, 155},            {"boatDown", 364, 125, 404, 155},
    {"tileWater", 516, 86, 556, 116},          {"tileBendLeftTop", 264, 86, 304, 116},
    {"tileBendLeftBottom", 264, 125, 304, 155}, {"tileBendTopRight", 314, 86, 354, 116},
    {"tileBendBottomRight", 364, 86, 404, 116}, {"tileStraightVertical", 458, 86, 498, 116},
    {"tileStraightHorizontal", 459, 124, 499, 154}, {"tileCrossing", 293, 203, 333, 233},
    {"tileBonusVertical", 402, 199, 442, 229}, {"tileBonusHorizontal", 403, 237, 443, 267},
    {"tileRock", 515, 122, 555, 152},
};

// An unknown name marks the running test as failed but still returns a valid one-pixel rectangle,
// so the caller can go on without a null check. Names have to match the table exactly.
const Rect& block(const std::string& name) {
    for (const Rect& r : sheet)
        if (name == r.name) return r;
    // Static because the function returns a reference to it.
    static const Rect none{"", 0, 0, 0, 0};
    ADD_FAILURE() << "no block " << name;
    return none;
}

// Lists the pixels row by row from the top left, which makes equal artwork compare equal wherever
// it lies on the sheet.
std::vector<uint8_t> blockPixels(const Picture& p, const Rect& r) {
    std::vector<uint8_t> out;
    for (int y = r.y1; y <= r.y2; ++y)
        for (int x = r.x1; x <= r.x2; ++x) out.push_back(p[size_t(y) * W + x]);
    return out;
}

TEST_F(Pictures, NoTwoSpriteBlocksShareAPixel) {
    // The inner loop starts at i + 1, so each pair is tested once and no block against itself.
    for (size_t i = 0; i < std::size(sheet); ++i)
        for (size_t j = i + 1; j < std::size(sheet); ++j) {
            const Rect &a = sheet[i], &b = sheet[j];
            // The comparisons are strict because the bounds are inclusive: a block ending in the
            // column where another starts would share that column. spinFrame4 and spinFrame5 have
            // the same columns but are apart, since row 113 lies above row 117.
            bool apart = a.x2 < b.x1 || b.x2 < a.x1 || a.y2 < b.y1 || b.y2 < a.y1;
            EXPECT_TRUE(apart) << a.name << " overlaps " << b.name;
        }
}

TEST_F(Pictures, EverySpriteBlockHoldsAPictureAndNoTwoAreAlike) {
    std::map<std::vector<uint8_t>, std::string> seen;
    for (const Rect& r : sheet) {
        std::vector<uint8_t> px = blockPixels(*game, r);
        std::set<uint8_t> colours(px.begin(), px.end());
        EXPECT_GE(colours.size(), 2u) << r.name << " is a flat box";
        // The map is keyed by the pixels themselves, so a second identical block is not inserted
        // and the iterator points to the earlier one, whose name goes into the message.
        auto [it, fresh] = seen.emplace(px, r.name);
        EXPECT_TRUE(fresh) << r.name << " looks exactly like " << it->second;
    }
}

// Channel water (deep and shallow) is what the edges are sampled for.
bool isWater(int colour) { return colour == 1 || colour == 3; }

TEST_F(Pictures, TileChannelsMeetTheCellEdgesWhereTheirCodesOpen) {
    enum { L = 1, T = 2, R = 4, B = 8, All = 15 };
    const std::pair<const char*, int> tiles[] = {
        {"tileWater", 0},          {"tileBendLeftTop", L | T},   {"tileBendLeftBottom", L | B},
        {"tileBendTopRight", T | R}, {"tileBendBottomRight", B | R}, {"tileStraightVertical", T | B},
        {"tileStraightHorizontal", L | R}, {"tileCrossing", All},   {"tileBonusVertical", T | B},
        {"tileBonusHorizontal", L | R}, {"tileRock", 0},           {"tileWhirlpoolA", All},
        {"tileWhirlpoolB", All},   {"tileBigBonus", All},        {"tilePenaltyA", All},
        {"tilePenaltyB", All},     {"tilePenaltyC", All},        {"tileEndSquare", All},
        {"tileRenewingBonus", All}, {"boatUp", T | B},            {"boatDown", T | B},
        {"boatLeft", L | R},       {"boatRight", L | R},
    };
    // Where an open side's water lies along that edge: the same span on every
    // tile, so that neighbours join (left/right edges: rows; top/bottom: columns).
    std::map<int, std::pair<int, int>> span;
    for (const auto& [name, sides] : tiles) {
        SCOPED_TRACE(name);
        const Rect& r = block(name);
        // Taken from the table because the tiles are not all equally wide: tileEndSquare has 40
        // columns, the others in this list 41.
        const int w = r.x2 - r.x1 + 1;
        auto px = [&](int x, int y) { return at(*game, r.x1 + x, r.y1 + y); };
        struct Edge {
            int side, length;
            std::function<int(int)> pixel;
        };
        // Each edge is read through a function of one index, running down the left and right edges
        // and across the top and bottom ones, so the checks below need no separate case for each
        // side.
        const Edge edges[] = {{L, 31, [&](int i) { return px(0, i); }},
                              {R, 31, [&](int i) { return px(w - 1, i); }},
                              {T, w, [&](int i) { return px(i, 0); }},
                              {B, w, [&](int i) { return px(i, 30); }}};
        for (const Edge& e : edges) {
            // Row 15 is the middle of 31 rows and column 20 the middle of 41 columns.
            const int mid = e.side == L || e.side == R ? 15 : 20;
            const bool open = sides & e.side;
            // Works in both directions: an open side must have water in its middle and a closed
            // one must not.
            EXPECT_EQ(isWater(e.pixel(mid)), open) << "middle of side " << e.side;
            int first = -1, last = -1;
            for (int i = 0; i < e.length; ++i)
                if (isWater(e.pixel(i))) {
                    if (first < 0) first = i;
                    last = i;
                }
            if (!open) {
                // A closed side may have no water anywhere along it, not just in the middle. This
                // runs before the boat exception, so it holds for the boats as well.
                EXPECT_EQ(first, -1) << "water on the closed side " << e.side;
                continue;
            }
            if (std::string(name).rfind("boat", 0) == 0) continue;   // the wake covers the water
            for (int i = first; i <= last; ++i) EXPECT_TRUE(isWater(e.pixel(i))) << "gap at " << i;
            // The first tile open on a side fixes the span and emplace leaves a known entry alone,
            // so every later tile is compared with that first one. tileBendLeftTop sets the spans
            // for left and top, for instance.
            auto known = span.emplace(e.side, std::make_pair(first, last)).first->second;
            EXPECT_EQ(known, std::make_pair(first, last)) << "side " << e.side;
        }
    }
    // Opposite sides must agree with each other, too.
    EXPECT_EQ(span[L], span[R]);
    EXPECT_EQ(span[T], span[B]);
}

// The clock face put where the game puts it, then each segment filled.
TEST_F(Pictures, EachClockSeedFillsItsOwnSegmentClockwiseFromTheTop) {
    platform::resetMachine();
    platform::setGraphicsMode();
    // Points at the live pixels of page 0: the fills below show up through it, and writing to it
    // resets the screen.
    uint8_t* page = platform::pagePixels(0);
    std::copy(game->begin(), game->end(), page);
    platform::SpriteBlock face;
    const Rect& f = block("clockFace");
    platform::captureBlock(f.x1, f.y1, f.x2, f.y2, face);
    platform::putBlock(143, 24, face);
    // Taken after the face has been put in place, so that differences from it come from a fill
    // alone.
    const Picture before(page, page + W * H);
    // Screen positions, valid only with the face at (143, 24): the first seed is pixel (38, 9) of
    // the face. They are listed in clockwise order, which the angle checks rely on.
    const int seeds[8][2] = {{181, 33}, {191, 42}, {191, 54}, {181, 63},
                             {166, 62}, {155, 54}, {156, 43}, {166, 33}};
    // Number of the segment that painted each pixel, or -1 for none. It is kept across the loop to
    // find overlaps and gaps.
    std::vector<int> owner(W * H, -1);
    double previousAngle = -1;
    for (int s = 0; s < 8; ++s) {
        SCOPED_TRACE("segment " + std::to_string(s + 1));
        // Wipes out the previous fill, so each segment is measured alone and cannot be hemmed in
        // by its neighbour's paint.
        std::copy(before.begin(), before.end(), page);
        platform::floodFill(seeds[s][0], seeds[s][1], 12, 0);
        int count = 0;
        double sx = 0, sy = 0;
        for (int i = 0; i < W * H; ++i) {
            if (page[i] == before[i]) continue;
            int x = i % W, y = i / W;
            // The face covers columns 143 to 205 and rows 24 to 71. Both comparisons are strict,
            // so even its outermost pixels must stay unpainted.
            ASSERT_TRUE(x > 143 && x < 143 + 62 && y > 24 && y < 24 + 47)
                << "the fill escaped the face at " << x << "," << y;
            EXPECT_EQ(owner[i], -1) << "pixel " << x << "," << y << " is in two segments";
            owner[i] = s;
            ++count;
            sx += x;
            sy += y;
        }
        // Also protects the divisions by count below, as a fill that painted nothing stops here.
        ASSERT_GT(count, 30) << "segment too small";
        // Clockwise from 12 o'clock, seen at 4:3.
        double cx = sx / count - (143 + 31), cy = (sy / count - (24 + 23.5)) * 1.37;
        // With the arguments in this order 0 points straight up and angles grow clockwise; cy is
        // negated because rows count downward. A point directly to the right gives a quarter turn.
        double angle = std::atan2(cx, -cy);
        // atan2 gives negative angles for the left half; a full turn is added so that segments 5
        // to 8 go on from half a turn upward.
        if (angle < 0) angle += 2 * M_PI;
        // Each segment must have its centre in its own eighth of the circle: the first between 0
        // and 45 degrees, the last between 315 and 360.
        EXPECT_GT(angle, s * M_PI / 4);
        EXPECT_LT(angle, (s + 1) * M_PI / 4);
        EXPECT_GT(angle, previousAngle);
        previousAngle = angle;
    }
    // Between them the eight fills leave no pocket of the dial unpainted.
    for (int y = 24; y < 24 + 48; ++y)
        for (int x = 143; x < 143 + 63; ++x) {
            // Only pixels that had attribute 15 before the fills have to be owned; other colours
            // on the face are left out of this check.
            if (before[y * W + x] == 15) {
                EXPECT_NE(owner[y * W + x], -1) << x << "," << y;
            }
        }
}

TEST_F(Pictures, ClockFaceCornersMatchTheBackgroundTheyArePutOn) {
    // The face's corners lie outside the dial; put at (143, 24) on the
    // background at (130, 24) they must show the same pixels, or a seam shows.
    const Rect& f = block("clockFace");
    const Rect& b = block("clockBackground");
    // 63 by 48 pixels; w - 1 - x and h - 1 - y below mirror the 4 x 4 patch at the top left into
    // the other three corners.
    const int w = f.x2 - f.x1 + 1, h = f.y2 - f.y1 + 1;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            for (int cx : {x, w - 1 - x})
                for (int cy : {y, h - 1 - y})
                    EXPECT_EQ(at(*game, f.x1 + cx, f.y1 + cy), at(*game, 143 + cx, 24 + cy))
                        << "face pixel " << cx << "," << cy;
    // The loop above uses fixed positions in the picture. They are where the face lands only while
    // the background block is cut from the place where it is also shown, so moving that block must
    // fail here.
    EXPECT_EQ(b.x1, 130);
    EXPECT_EQ(b.y1, 24);
}

TEST_F(Pictures, MeterSegmentsFillTheEmptyStripsSlots) {
    // Segment n is put at (228 + 14 (n - 1), 285) on the strip at (227, 284):
    // along the middle row its lit part must cover slot n of the strip
    // exactly, and the twenty of them the strip's whole row of slots.
    const Rect& strip = block("meterEmptyBar");
    const Rect& seg = block("meterSegment");
    // The middle one of the segment's nine rows: the segment is put at row 285, so this is its row
    // 4.
    const int row = 289;
    auto segLit = [&](int x) { return at(*game, seg.x1 + x, seg.y1 + (row - 285)) != 0; };
    int segFirst = -1, segLast = -1;
    for (int x = 0; x <= seg.x2 - seg.x1; ++x)
        if (segLit(x)) {
            if (segFirst < 0) segFirst = x;
            segLast = x;
        }
    // If the segment had no lit pixel, both ends would be -1 and would match an empty slot, so
    // that case is ruled out first.
    ASSERT_GE(segFirst, 0);
    for (int n = 1; n <= 20; ++n) {
        SCOPED_TRACE("segment " + std::to_string(n));
        // Slots are 14 pixels apart, the width of the segment block. Slot 1 starts at 228 and slot
        // 20 at 494, ending at 507, inside the strip's right bound of 509.
        const int x0 = 228 + 14 * (n - 1);
        int first = -1, last = -1;
        for (int x = x0; x < x0 + 14; ++x)
            if (at(*game, x, row) != 0) {
                if (first < 0) first = x - x0;
                last = x - x0;
            }
        // Both ends are measured from the slot's own start, so they compare directly with the ends
        // found in the segment block.
        EXPECT_EQ(first, segFirst);
        EXPECT_EQ(last, segLast);
    }
    // Nothing of the strip's slots lies left of the first segment.
    for (int x = strip.x1; x < 228; ++x) EXPECT_EQ(at(*game, x, row), 0) << x;
}

TEST_F(Pictures, PanelFacesLieUnderTheirClickRectangles) {
    // Exclusive click bounds: the face fills the inside, framed on the bounds.
    const Rect buttons[] = {{"scores", 324, 322, 408, 340},  {"sound", 323, 299, 407, 318},
                            {"pause", 227, 298, 311, 318},   {"catalogue", 420, 299, 503, 318},
                            {"directions", 227, 322, 311, 340}, {"quit", 420, 322, 502, 340}};
    for (const Rect& b : buttons) {
        SCOPED_TRACE(b.name);
        std::set<int> inside;
        // Starts one past the bounds and stops one short of them, since the bounds themselves
        // carry the frame.
        for (int y = b.y1 + 1; y < b.y2; ++y)
            for (int x = b.x1 + 1; x < b.x2; ++x) inside.insert(at(*game, x, y));
        // Holds for the label too: neither it nor any shading may use attribute 0, which is kept
        // for the frame.
        EXPECT_EQ(inside.count(0), 0u) << "a dark line runs inside the button";
        EXPECT_GE(inside.size(), 3u) << "no label on the face";
        for (int x = b.x1; x <= b.x2; ++x) {
            EXPECT_EQ(at(*game, x, b.y1), 0);
            EXPECT_EQ(at(*game, x, b.y2), 0);
        }
        for (int y = b.y1; y <= b.y2; ++y) {
            EXPECT_EQ(at(*game, b.x1, y), 0);
            EXPECT_EQ(at(*game, b.x2, y), 0);
        }
    }
    // The fields look in the picture as the game clears them.
    const std::pair<Rect, int> fields[] = {{{"needed", 558, 300, 608, 311}, 12},
                                           {{"bonus", 558, 315, 608, 326}, 9},
                                           {{"score", 558, 330, 608, 341}, 9},
                                           {{"level", 519, 283, 607, 294}, 15}};
    // These rectangles are inclusive, unlike the buttons above. ASSERT stops at the first wrong
    // pixel instead of reporting a whole box.
    for (const auto& [r, colour] : fields)
        for (int y = r.y1; y <= r.y2; ++y)
            for (int x = r.x1; x <= r.x2; ++x) ASSERT_EQ(at(*game, x, y), colour) << r.name;
}

TEST_F(Pictures, WhatTheTitleShowsAroundThePanelIsNotBlank) {
    // Start-up blanks (0,0)-(157,270) and covers (183,28)-(435,296); the name
    // on the right, the sea along the bottom and the top strip stay in view.
    auto colours = [&](int x1, int y1, int x2, int y2) {
        // A set, so the result is the number of different colours in the area, however many pixels
        // each one has.
        std::set<int> c;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) c.insert(at(*title, x, y));
        return c.size();
    };
    // The three areas keep clear of the blanked and covered rectangles: this one starts to the
    // right of column 435, the next below row 296, and the last lies right of column 157 and above
    // row 28.
    EXPECT_GE(colours(440, 28, 639, 296), 5u);
    EXPECT_GE(colours(0, 297, 639, 349), 5u);
    EXPECT_GE(colours(158, 0, 435, 27), 3u);
}

// --- the generator itself ----------------------------------------------------

TEST(Generator, TheContactSheetIsTheSameOnEveryRun) {
    std::string dir = testsupport::makeTempDir("sheet");
    for (const char* name : {"/a.png", "/b.png"}) {
        std::string cmd = generator + " --sheet " + dir + name;
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    std::vector<uint8_t> a = readFile(dir + "/a.png"), b = readFile(dir + "/b.png");
    // Two unreadable files would both be empty and so equal; the size check rules that out before
    // the comparison.
    EXPECT_GT(a.size(), 1000u);
    EXPECT_TRUE(a == b);
    testsupport::Image image;
    ASSERT_TRUE(testsupport::readPng(dir + "/a.png", image));
    EXPECT_GE(image.width, 1280);
}

TEST(Generator, WritesTheSameDataFilesOnEveryRun) {
    const std::string dir = testsupport::makeTempDir("again");
    for (const char* sub : {"/a", "/b"}) {
        // The && makes a failed mkdir end the command with a nonzero status, and the generator
        // then does not run.
        std::string cmd = "mkdir -p " + dir + sub + " && " + generator +
                          " --assets " KELPAR_SOURCE_DIR "/assets --out " + dir + sub;
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    for (const char* name : {"KELPAR.OV1", "KELPAR.OV2", "KELPAR.JFT", "KELPAR.OV4", "KELPAR.OV5",
                             "KELPAR.OV7"}) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> a = readFile(dir + "/a/" + name), b = readFile(dir + "/b/" + name);
        // Needed because two missing files would compare equal as empty vectors.
        EXPECT_FALSE(a.empty());
        EXPECT_TRUE(a == b);
        // Ties the fresh output to the files the other tests read, so a stale build folder shows
        // up here as well.
        EXPECT_TRUE(a == readFile(std::string(KELPAR_BUILD_DIR "/") + name)) << "differs from the build's";
    }
}

TEST(Generator, FailsWithAMessageWhenItCannotWrite) {
    std::string dir = testsupport::makeTempDir("nowhere");
    // The output folder does not exist, and the generator is expected to fail rather than create
    // it. The message is redirected to a file directly in the temporary folder, which does exist.
    std::string cmd = generator + " --assets " KELPAR_SOURCE_DIR "/assets --out " + dir +
                      "/missing/folder 2>" + dir + "/err.txt";
    int status = std::system(cmd.c_str());
    EXPECT_NE(status, 0);
    std::vector<uint8_t> err = readFile(dir + "/err.txt");
    std::string text(err.begin(), err.end());
    // The status alone proves little, as a generator that could not be started would also give a
    // nonzero one. Naming the file shows that the failure came from writing it.
    EXPECT_NE(text.find("KELPAR.OV1"), std::string::npos) << text;
}

}  // namespace
