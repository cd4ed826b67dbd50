// The picture decoder and the sprite sheet: codes, plane lines, start at any
// x, result codes, damaged files that must stay inside the drawing page, and
// agreement with an outside PCX reader and writer (netpbm).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "platform/machine.h"
#include "platform/screen.h"
#include "resources/picture.h"
#include "resources/sprite_sheet.h"
#include "state/state.h"
#include "support/run_headless.h"
#include "support/unprivileged.h"

namespace fs = std::filesystem;
using platform::ScreenHeight;
using platform::ScreenWidth;

namespace {

constexpr uint32_t PageOne = 32768;
// What a picture that stops above the page bottom gives, as the small
// pictures of these tests do.
constexpr int CutShort = resources::PictureCutShort;
constexpr size_t PagePixelCount = size_t(ScreenWidth) * ScreenHeight;
const std::string GameScreen = std::string(KELPAR_BUILD_DIR) + "/KELPAR.OV2";

// A picture file: the header with the given plane count and line length,
// then the encoded data as given.
std::vector<uint8_t> pictureFile(int planes, int lineLength, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> file(128, 0);
    file[0] = 10;
    file[1] = 5;
    file[2] = 1;
    file[3] = 1;
    file[65] = uint8_t(planes);
    file[66] = uint8_t(lineLength & 0xFF);
    file[67] = uint8_t(lineLength >> 8);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

// `rows` picture rows of four 80-byte plane lines, every byte `value`, as
// runs of 40 (two runs a line).
std::vector<uint8_t> solidRows(int rows, uint8_t value) {
    std::vector<uint8_t> data;
    for (int i = 0; i < rows * 4 * 2; ++i) {
        data.push_back(0xC0 | 40);
        data.push_back(value);
    }
    return data;
}

std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A binary PPM (P6, maxval 255), as netpbm writes it.
struct Ppm {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* at(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
};

bool readPpm(const std::string& path, Ppm& ppm) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    in >> magic >> ppm.width >> ppm.height >> maxval;
    if (!in || magic != "P6" || maxval != 255) return false;
    in.get();
    ppm.rgb.resize(size_t(ppm.width) * ppm.height * 3);
    in.read(reinterpret_cast<char*>(ppm.rgb.data()), std::streamsize(ppm.rgb.size()));
    return bool(in);
}

void writePpm(const std::string& path, const Ppm& ppm) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "P6\n" << ppm.width << " " << ppm.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(ppm.rgb.data()), std::streamsize(ppm.rgb.size()));
}

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

class PictureTest : public testing::Test {
protected:
    void SetUp() override {
        platform::resetMachine();
        platform::setGraphicsMode();
        dir = testsupport::makeTempDir("picture");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Decodes `bytes` through a file, as the program does.
    int decode(const std::vector<uint8_t>& bytes, int x = 0, int y = 0) {
        const std::string path = dir + "/PIC.PCX";
        writeBytes(path, bytes);
        int result = 99;
        resources::decodePicture(path, x, y, result);
        return result;
    }

    static uint8_t& pixel(int x, int y, int page = 0) {
        return platform::pagePixels(page)[size_t(y) * ScreenWidth + x];
    }
    static void fillPage(uint8_t colour, int page = 0) {
        std::fill_n(platform::pagePixels(page), PagePixelCount, colour);
    }
    static std::vector<uint8_t> copyOfPage(int page = 0) {
        const uint8_t* p = platform::pagePixels(page);
        return {p, p + PagePixelCount};
    }
    // The byte of one plane at byte column `column` of row y of page 0.
    static int planeByte(int column, int y, int plane) {
        int value = 0;
        for (int k = 0; k < 8; ++k) value = value << 1 | (pixel(column * 8 + k, y) >> plane & 1);
        return value;
    }

    std::string dir;
};

// --- codes and plane lines --------------------------------------------

TEST_F(PictureTest, RunWritesItsCountAndLiteralWritesOneByte) {
    fillPage(9);   // planes 0 and 3 set everywhere
    EXPECT_EQ(decode(pictureFile(4, 80, {0xC5, 0x0F, 0x3F})),CutShort);
    for (int column = 0; column < 5; ++column) EXPECT_EQ(planeByte(column, 0, 0), 0x0F) << column;
    EXPECT_EQ(planeByte(5, 0, 0), 0x3F);
    EXPECT_EQ(planeByte(6, 0, 0), 0xFF);   // not reached: keeps what it had
    for (int x = 0; x < ScreenWidth; ++x) EXPECT_EQ(pixel(x, 0) & 0xE, 8) << x;   // other planes kept
    EXPECT_EQ(pixel(40, 0), 8);
    EXPECT_EQ(pixel(0, 1), 9);
}

TEST_F(PictureTest, RunGoesOnFromOnePlaneLineIntoTheNext) {
    fillPage(15);
    // 78 zero bytes, then a run of five 0xAA: two end plane line 0, three
    // start plane line 1 of the same row.
    EXPECT_EQ(decode(pictureFile(4, 80, {0xC0 | 63, 0x00, 0xC0 | 15, 0x00, 0xC5, 0xAA})),CutShort);
    EXPECT_EQ(planeByte(77, 0, 0), 0x00);
    EXPECT_EQ(planeByte(78, 0, 0), 0xAA);
    EXPECT_EQ(planeByte(79, 0, 0), 0xAA);
    for (int column = 0; column < 3; ++column) EXPECT_EQ(planeByte(column, 0, 1), 0xAA) << column;
    EXPECT_EQ(planeByte(3, 0, 1), 0xFF);
    EXPECT_EQ(planeByte(0, 1, 0), 0xFF);
}

TEST_F(PictureTest, FourPlaneLinesMakeARowThenTheNextRowBegins) {
    fillPage(15);
    // Two-byte plane lines: values 1..8 fill row 0 (planes 0..3), 9 starts row 1.
    EXPECT_EQ(decode(pictureFile(4, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9})),CutShort);
    for (int plane = 0; plane < 4; ++plane)
        for (int column = 0; column < 2; ++column)
            EXPECT_EQ(planeByte(column, 0, plane), 1 + 2 * plane + column) << plane << " " << column;
    EXPECT_EQ(planeByte(0, 1, 0), 9);
    EXPECT_EQ(planeByte(0, 1, 1), 0xFF);
    EXPECT_EQ(planeByte(2, 0, 0), 0xFF);   // a narrow picture leaves the rest of the row
}

TEST_F(PictureTest, StartsAtAnyX) {
    fillPage(2);
    // 0x81 then 0xFF in plane 0 at x = 5: pixels 5, 12 and 13..20; each byte
    // straddles two screen bytes.
    EXPECT_EQ(decode(pictureFile(1, 2, {0x81, 0xC1, 0xFF}), 5, 3),CutShort);
    for (int x = 0; x < 30; ++x) {
        const bool set = x == 5 || (x >= 12 && x < 21);
        EXPECT_EQ(pixel(x, 3), set ? 3 : 2) << x;
    }
    EXPECT_EQ(pixel(5, 2), 2);
    EXPECT_EQ(pixel(5, 4), 2);
}

TEST_F(PictureTest, RunCountZeroWritesNothingAndTakesItsValue) {
    fillPage(15);
    EXPECT_EQ(decode(pictureFile(4, 80, {0xC0, 0x00, 0x80})),CutShort);
    EXPECT_EQ(planeByte(0, 0, 0), 0x80);
    EXPECT_EQ(planeByte(1, 0, 0), 0xFF);
}

TEST_F(PictureTest, ByteBeyondTheRightEdgeFallsOffInsteadOfWrapping) {
    fillPage(0);
    // At x = 633 only seven pixels of the first byte fit; the second byte
    // and the eighth pixel would belong to the next row if they wrapped.
    EXPECT_EQ(decode(pictureFile(1, 2, {0xC2, 0xFF}), 633, 10),CutShort);
    for (int x = 633; x < ScreenWidth; ++x) EXPECT_EQ(pixel(x, 10), 1) << x;
    for (int x = 0; x < 16; ++x) EXPECT_EQ(pixel(x, 11), 0) << x;
}

// --- the file ---------------------------------------------------------

TEST_F(PictureTest, ResultCodesOfTheFile) {
    fillPage(6);
    int result = 99;
    resources::decodePicture(dir + "/NONE.PCX", 0, 0, result);
    EXPECT_EQ(result, 2);
    resources::decodePicture(dir + "/NOFOLDER/PIC.PCX", 0, 0, result);
    EXPECT_EQ(result, 3);
    resources::decodePicture(dir, 0, 0, result);
    EXPECT_EQ(result, 5);

    std::vector<uint8_t> notPcx = pictureFile(4, 80, solidRows(2, 0xFF));
    notPcx[0] = 11;
    EXPECT_EQ(decode(notPcx), -2);
    EXPECT_EQ(decode({}), -2);
    EXPECT_EQ(decode(pictureFile(4, 80, {})), resources::PictureCutShort);
    EXPECT_EQ(copyOfPage(), std::vector<uint8_t>(PagePixelCount, 6));   // nothing drawn
    // A header that breaks off: nothing to draw, and no picture drawn whole.
    EXPECT_EQ(decode({10, 5, 1, 1}), resources::PictureCutShort);
    // Rows down to the bottom of the page are a whole picture; one fewer is not.
    EXPECT_EQ(decode(pictureFile(4, 80, solidRows(350, 0xFF))), 0);
    EXPECT_EQ(decode(pictureFile(4, 80, solidRows(349, 0xFF))), resources::PictureCutShort);
    EXPECT_EQ(decode(pictureFile(4, 80, solidRows(10, 0xFF)), 0, 340), 0);
    EXPECT_EQ(decode(pictureFile(4, 80, solidRows(10, 0xFF)), 0, 339), resources::PictureCutShort);
}

TEST_F(PictureTest, UnreadableFileIsAccessDenied) {
    const std::string path = dir + "/LOCKED.PCX";
    writeBytes(path, pictureFile(4, 80, {0xFF}));
    chmod(path.c_str(), 0);
    EXPECT_TRUE(testsupport::asUnprivilegedUser(dir, [] {
        int result = 99;
        resources::decodePicture("LOCKED.PCX", 0, 0, result);
        return result == 5;
    }));
}

TEST_F(PictureTest, NoFreeFileHandleIsTooManyOpenFiles) {
    const std::string path = dir + "/PIC.PCX";
    writeBytes(path, pictureFile(4, 80, {0xFF}));
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    low.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 64);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<std::FILE*> held;
    while (std::FILE* f = std::fopen("/dev/null", "rb")) held.push_back(f);
    int result = 99;
    resources::decodePicture(path, 0, 0, result);
    for (std::FILE* f : held) std::fclose(f);
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(result, 4);
}

TEST_F(PictureTest, TruncatedFileStopsWhereTheDataEnds) {
    std::vector<uint8_t> whole = readBytes(GameScreen);
    ASSERT_GT(whole.size(), 1000u);
    ASSERT_EQ(decode(whole), 0);
    const std::vector<uint8_t> full = copyOfPage();

    // Half the data: the first rows as in the whole picture, the rest
    // untouched, and the result says the picture was cut short.
    fillPage(5);
    whole.resize(128 + (whole.size() - 128) / 2);
    ASSERT_EQ(decode(whole), resources::PictureCutShort);
    const std::vector<uint8_t> half = copyOfPage();
    int firstUntouched = -1;
    for (int y = 0; y < ScreenHeight && firstUntouched < 0; ++y)
        if (std::all_of(&half[size_t(y) * ScreenWidth], &half[size_t(y + 1) * ScreenWidth],
                        [](uint8_t p) { return p == 5; }))
            firstUntouched = y;
    ASSERT_GT(firstUntouched, 10);
    EXPECT_TRUE(std::equal(half.begin(), half.begin() + (firstUntouched - 1) * ScreenWidth, full.begin()));
    for (size_t i = size_t(firstUntouched) * ScreenWidth; i < PagePixelCount; ++i)
        ASSERT_EQ(half[i], 5) << "pixel " << i % ScreenWidth << ", " << i / ScreenWidth;

    // A run code as the very last byte, with no value after it, draws nothing.
    fillPage(5);
    EXPECT_EQ(decode(pictureFile(4, 80, {0x3F, 0xC5})), resources::PictureCutShort);
    EXPECT_EQ(planeByte(0, 0, 0), 0x3F);
    EXPECT_EQ(planeByte(1, 0, 0), 0xFF);   // fill 5 has plane 0 set
    EXPECT_EQ(pixel(8, 0), 5);
}

// --- damaged files stay inside the drawing page -------------------------

constexpr int Unchanged = -2, NotChecked = -1;

struct DamagedCase {
    const char* name;
    std::vector<uint8_t> file;
    int x, y;
    // What the page shows: Unchanged, NotChecked, or a colour that every
    // pixel right of x and below y takes while the rest stays.
    int shows;
    int result;   // 0 when the data reached the bottom of the page
};
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

std::vector<DamagedCase> damagedCases() {
    // Lines of 100 bytes, 80 of 0xFF and 20 of 0x00: the zeros lie right of
    // the page and must not reach the start of the next row.
    std::vector<uint8_t> longLines;
    for (int line = 0; line < 400 * 4; ++line)
        longLines.insert(longLines.end(), {0xC0 | 40, 0xFF, 0xC0 | 40, 0xFF, 0xC0 | 20, 0x00});
    return {
        {"taller_than_the_page", pictureFile(4, 80, solidRows(420, 0xFF)), 0, 0, 15, 0},
        {"runs_past_the_bottom", pictureFile(4, 80, solidRows(20, 0xFF)), 0, 340, 15, 0},
        {"game_screen_at_the_bottom_right", readBytes(GameScreen), 633, 340, NotChecked, 0},
        {"no_planes", pictureFile(0, 80, solidRows(10, 0xFF)), 0, 0, Unchanged, CutShort},
        {"five_planes", pictureFile(5, 80, solidRows(10, 0xFF)), 0, 0, Unchanged, CutShort},
        {"255_planes", pictureFile(255, 80, solidRows(10, 0xFF)), 0, 0, Unchanged, CutShort},
        {"line_length_zero", pictureFile(4, 0, solidRows(10, 0xFF)), 0, 0, Unchanged, CutShort},
        {"lines_longer_than_the_page", pictureFile(4, 100, longLines), 0, 0, 15, 0},
        {"absurd_line_length", pictureFile(4, 65535, solidRows(30, 0xFF)), 3, 0, NotChecked,
         CutShort},
    };
}

class DamagedPicture : public PictureTest, public testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedPicture, DecodesSafelyAndWritesNothingOutsideTheDrawingPage) {
    const DamagedCase& c = GetParam();
    // Page 1's bottom lies near the end of video memory, where the address
    // counter would wrap into page 0; page 0's bottom is followed by the gap
    // before page 1.
    for (uint32_t start : {0u, PageOne}) {
        SCOPED_TRACE(start ? "page 1" : "page 0");
        std::vector<uint8_t>& vram = platform::screen().vram;
        for (size_t i = 0; i < vram.size(); ++i) vram[i] = uint8_t((i * 7 + i / 640) & 15);
        const std::vector<uint8_t> before = vram;
        platform::setDrawPage(start);
        EXPECT_EQ(decode(c.file, c.x, c.y), c.result);

        const size_t pageFirst = size_t(start) * 8, pageEnd = pageFirst + PagePixelCount;
        for (size_t i = 0; i < vram.size(); ++i) {
            if (i >= pageFirst && i < pageEnd) {
                const int x = int((i - pageFirst) % ScreenWidth), y = int((i - pageFirst) / ScreenWidth);
                const bool covered = x >= c.x && y >= c.y;
                if (c.shows == Unchanged || (c.shows >= 0 && !covered)) {
                    ASSERT_EQ(vram[i], before[i]) << "pixel " << x << ", " << y << " changed";
                } else if (c.shows >= 0) {
                    ASSERT_EQ(vram[i], c.shows) << "pixel " << x << ", " << y;
                }
            } else {
                ASSERT_EQ(vram[i], before[i]) << "video byte " << i / 8 << " outside the page";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Picture, DamagedPicture, testing::ValuesIn(damagedCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PictureTest, DrawingPageThatWrapsAtTheEndOfVideoMemory) {
    // A drawing page at 60000: rows from about y = 69 on wrap to address 0.
    platform::setDrawPage(60000);
    std::vector<uint8_t> data;
    for (int row = 0; row < 100; ++row)
        for (int plane = 0; plane < 4; ++plane)
            for (int b = 0; b < 80; ++b) data.push_back(uint8_t(row * 31 + b * 7 + plane * 53) & 0xBF);
    ASSERT_EQ(decode(pictureFile(4, 80, data)), CutShort);   // 100 of 350 rows
    for (int y = 0; y < 100; ++y)
        for (int b = 0; b < 80; ++b)
            for (int k = 0; k < 8; ++k) {
                int want = 0;
                for (int plane = 0; plane < 4; ++plane)
                    want |= (data[(size_t(y) * 4 + plane) * 80 + b] >> (7 - k) & 1) << plane;
                ASSERT_EQ(platform::drawPagePixel(b * 8 + k, y), want) << b * 8 + k << ", " << y;
            }
}

// --- the game screen, the pages and the sprite sheet --------------------

TEST_F(PictureTest, DecodingIntoPageZeroWhilePageOneIsVisibleChangesNothingOnTheMonitor) {
    fillPage(3, 1);
    platform::showPage(PageOne);
    std::vector<uint8_t> shown, after;
    platform::renderVisible(shown);
    int result = 99;
    resources::decodePicture(GameScreen, 0, 0, result);
    ASSERT_EQ(result, 0);
    platform::renderVisible(after);
    EXPECT_EQ(after, shown);
    EXPECT_EQ(copyOfPage(1), std::vector<uint8_t>(PagePixelCount, 3));
    platform::showPage(0);
    platform::renderVisible(after);
    EXPECT_NE(after, shown);
}

TEST_F(PictureTest, SpriteSheetBlocksHaveTheTableSizesAndPutBackExactly) {
    int result = 99;
    resources::decodePicture(GameScreen, 0, 0, result);
    ASSERT_EQ(result, 0);
    const std::vector<uint8_t> screen = copyOfPage();
    resources::cutSpriteSheet(state::sprites);
    for (const resources::SpriteRect& r : resources::spriteRects) {
        const platform::SpriteBlock& block = r.block(state::sprites);
        ASSERT_GE(block.words.size(), 2u) << r.name;
        EXPECT_EQ(block.words[0], r.x2 - r.x1 + 1) << r.name;
        EXPECT_EQ(block.words[1], r.y2 - r.y1 + 1) << r.name;
    }
    EXPECT_EQ(state::sprites.tileRenewingBonus.words[0], 41);
    EXPECT_EQ(state::sprites.tileRenewingBonus.words[1], 31);
    EXPECT_EQ(state::sprites.tileEndSquare.words[0], 40);

    // The renewing-bonus tile put at every board cell shows the picture's
    // pixels of (514,45)-(554,75) exactly.
    for (int col = 1; col <= 9; ++col)
        for (int row = 1; row <= 8; ++row) {
            const int cx = 235 + 41 * (col - 1), cy = 25 + 31 * (row - 1);
            platform::putBlock(cx, cy, state::sprites.tileRenewingBonus);
            for (int y = 0; y < 31; ++y)
                for (int x = 0; x < 41; ++x)
                    ASSERT_EQ(pixel(cx + x, cy + y), screen[size_t(45 + y) * ScreenWidth + 514 + x])
                        << "cell " << col << ", " << row << " pixel " << x << ", " << y;
        }

    // The end square leaves the cell's last column as it was.
    const int cx = 235 + 41 * 4, cy = 25 + 31 * 3;
    platform::drawBox(cx, cy, cx + 40, cy + 30, 12, true);
    platform::putBlock(cx, cy, state::sprites.tileEndSquare);
    for (int y = 0; y < 31; ++y) {
        EXPECT_EQ(pixel(cx + 40, cy + y), 12) << y;
        EXPECT_EQ(pixel(cx + 39, cy + y), screen[size_t(237 + y) * ScreenWidth + 384]) << y;
    }
}

TEST_F(PictureTest, EachBoatSpritesBowPointsToItsHeading) {
    // The boat of the artwork, seen from above: a yellow light at the bow and
    // a red cabin roof towards the stern.  From the roof to the light is the
    // way the boat points, whatever its position in the cell.
    int result = 99;
    resources::decodePicture(GameScreen, 0, 0, result);
    ASSERT_EQ(result, 0);
    resources::cutSpriteSheet(state::sprites);
    using board::Heading;
    const struct {
        Heading heading;
        int dx, dy;
    } headings[] = {{Heading::Up, 0, -1}, {Heading::Right, 1, 0}, {Heading::Down, 0, 1},
                    {Heading::Left, -1, 0}};
    for (const auto& h : headings) {
        SCOPED_TRACE("heading " + std::to_string(int(h.heading)));
        fillPage(0);
        const platform::SpriteBlock& boat = board::boatSprite(h.heading);
        platform::putBlock(0, 0, boat);
        double light[3] = {0, 0, 0}, roof[3] = {0, 0, 0};   // sums of x, y and the count
        for (int y = 0; y < boat.words[1]; ++y)
            for (int x = 0; x < boat.words[0]; ++x) {
                const int colour = pixel(x, y);
                double* sum = colour == 14 ? light : colour == 4 || colour == 12 ? roof : nullptr;
                if (!sum) continue;
                sum[0] += x;
                sum[1] += y;
                sum[2] += 1;
            }
        ASSERT_GT(light[2], 0);
        ASSERT_GT(roof[2], 0);
        const double ax = light[0] / light[2] - roof[0] / roof[2];
        const double ay = light[1] / light[2] - roof[1] / roof[2];
        EXPECT_GT(ax * h.dx + ay * h.dy, 6) << ax << "," << ay;        // ahead
        EXPECT_LT(std::abs(ax * h.dy - ay * h.dx), 2) << ax << "," << ay;   // on the keel line
    }
}

// --- agreement with netpbm ------------------------------------------------

// Our decoded page at (x0, y0) against the picture netpbm's pcxtoppm reads
// from the same file, through the file's own header palette.
testing::AssertionResult agreesWithPcxtoppm(const std::string& pcx, const std::string& dir, int x0,
                                            int y0, const Ppm* original = nullptr) {
    const std::string ppmPath = dir + "/back.ppm";
    if (!run("pcxtoppm '" + pcx + "' > '" + ppmPath + "' 2>/dev/null"))
        return testing::AssertionFailure() << "pcxtoppm failed";
    Ppm back;
    if (!readPpm(ppmPath, back)) return testing::AssertionFailure() << "cannot read " << ppmPath;
    const std::vector<uint8_t> file = readBytes(pcx);
    for (int y = 0; y < back.height && y0 + y < ScreenHeight; ++y)
        for (int x = 0; x < back.width && x0 + x < ScreenWidth; ++x) {
            const int attribute = platform::pagePixels(0)[size_t(y0 + y) * ScreenWidth + x0 + x];
            const uint8_t* ours = &file[16 + 3 * attribute];
            const uint8_t* theirs = back.at(x, y);
            if (!std::equal(ours, ours + 3, theirs))
                return testing::AssertionFailure()
                       << "pixel " << x << ", " << y << ": attribute " << attribute << " is "
                       << int(ours[0]) << "," << int(ours[1]) << "," << int(ours[2])
                       << " in the header palette, pcxtoppm reads " << int(theirs[0]) << ","
                       << int(theirs[1]) << "," << int(theirs[2]);
            if (original && !std::equal(theirs, theirs + 3, original->at(x, y)))
                return testing::AssertionFailure() << "netpbm changed pixel " << x << ", " << y;
        }
    return testing::AssertionSuccess();
}

// A pattern in all sixteen EGA colours whose colour edges mostly fall
// between byte boundaries.
Ppm egaPattern(int width, int height) {
    Ppm ppm{width, height, std::vector<uint8_t>(size_t(width) * height * 3)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int band = (x / 13 + y / 7 + (x * y) / 97) & 15;
            const int colour = platform::DefaultPalette[(x + y) % 5 == 0 ? 15 - band : band];
            const auto rgb = platform::egaColourRgb(colour);
            std::copy(rgb.begin(), rgb.end(), &ppm.rgb[(size_t(y) * width + x) * 3]);
        }
    return ppm;
}

struct NetpbmCase {
    const char* name;
    int width, height, x, y;
    int result;   // a picture that stops above the page bottom is cut short
};
void PrintTo(const NetpbmCase& c, std::ostream* os) { *os << c.name; }

class NetpbmPicture : public PictureTest, public testing::WithParamInterface<NetpbmCase> {};

TEST_P(NetpbmPicture, DecodesWhatPpmtopcxWrote) {
    const NetpbmCase& c = GetParam();
    const Ppm original = egaPattern(c.width, c.height);
    writePpm(dir + "/pattern.ppm", original);
    const std::string pcx = dir + "/pattern.pcx";
    ASSERT_TRUE(run("ppmtopcx -planes 4 '" + dir + "/pattern.ppm' > '" + pcx + "' 2>/dev/null"));
    const std::vector<uint8_t> file = readBytes(pcx);
    ASSERT_GT(file.size(), 128u);
    ASSERT_EQ(file[65], 4);

    fillPage(0);
    int result = 99;
    resources::decodePicture(pcx, c.x, c.y, result);
    ASSERT_EQ(result, c.result);
    EXPECT_TRUE(agreesWithPcxtoppm(pcx, dir, c.x, c.y, &original));
    // Left of and above the picture nothing changed.
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            if (x < c.x || y < c.y) {
                ASSERT_EQ(pixel(x, y), 0) << x << ", " << y;
            }
}

INSTANTIATE_TEST_SUITE_P(Picture, NetpbmPicture,
                         testing::Values(NetpbmCase{"full_screen", 640, 350, 0, 0, 0},
                                         NetpbmCase{"odd_size_at_odd_x", 203, 77, 5, 3, CutShort},
                                         NetpbmCase{"over_the_right_edge", 120, 40, 563, 300,
                                                    CutShort},
                                         NetpbmCase{"down_to_the_bottom", 120, 40, 563, 310, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PictureTest, GameScreenAgreesWithPcxtoppm) {
    fillPage(0);
    int result = 99;
    resources::decodePicture(GameScreen, 0, 0, result);
    ASSERT_EQ(result, 0);
    EXPECT_TRUE(agreesWithPcxtoppm(GameScreen, dir, 0, 0));
}

}  // namespace
