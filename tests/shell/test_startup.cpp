// Start-up's data-file check, the missing-files screen and the normal exit,
// driven through kelpar-headless as a player would meet them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/charset.h"
#include "support/run_headless.h"

namespace fs = std::filesystem;
using testsupport::Image;

namespace {

// True when the text screen shows `text` from (row, column) in grey on black.
bool showsText(const Image& shot, int row, int column, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t* glyph = &platform::characterSet[uint8_t(text[i]) * platform::CharHeight];
        int x0 = (column - 1 + int(i)) * 8, y0 = (row - 1) * 14;
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 8; ++x) {
                bool ink = glyph[y] >> (7 - x) & 1;
                const uint8_t* p = shot.at(x0 + x, y0 + y);
                uint8_t want = ink ? 170 : 0;
                if (p[0] != want || p[1] != want || p[2] != want) return false;
            }
    }
    return true;
}

struct MissingCase {
    const char* name;
    const char* missing;   // "" = no data file at all
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class MissingFiles : public testing::TestWithParam<MissingCase> {};

TEST_P(MissingFiles, ShowsTheListInTextModeAndEndsOnOneKey) {
    std::string dir = testsupport::makeTempDir("missing");
    if (*GetParam().missing) testsupport::copyDataFiles(dir, GetParam().missing);
    auto result = testsupport::runHeadless(dir,
                                           "at 0.5 shot missing.png\n"
                                           "at 1 key 13 28\n",
                                           "--tones tones.txt");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "ended 1.00\n");

    Image shot;
    ASSERT_TRUE(testsupport::readPng(dir + "/missing.png", shot));
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 350);
    EXPECT_TRUE(showsText(shot, 10, 10, "KELPAR NEEDS A MOUSE AND THESE FILES"));
    EXPECT_TRUE(showsText(shot, 12, 10, "Kelpar.ov1   Kelpar.ov2   Kelpar.ov4"));
    EXPECT_TRUE(showsText(shot, 13, 10, "Kelpar.ov5   Kelpar.jft   Kelpar.ov7"));
    // The beep sounded before the wait for the key.
    EXPECT_NE(testsupport::readFile(dir + "/tones.txt").find(" 800 "), std::string::npos);
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Cases, MissingFiles,
                         testing::Values(MissingCase{"NoDataAtAll", ""},
                                         MissingCase{"DirectionsMissing", "KELPAR.OV4"},
                                         MissingCase{"FactsMissing", "KELPAR.OV7"},
                                         MissingCase{"TitleMissing", "KELPAR.OV1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MissingFiles, WaitsForTheKeyWithoutEnding) {
    std::string dir = testsupport::makeTempDir("missing-wait");
    auto result = testsupport::runHeadless(dir, "", "--limit 5");
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.output.rfind("limit ", 0), 0u) << result.output;
    fs::remove_all(dir);
}

TEST(StartUp, EntersGraphicsModeWithAllFilesAndLeavesThroughTheNormalExit) {
    std::string dir = testsupport::makeTempDir("startup");
    testsupport::copyDataFiles(dir);
    auto result = testsupport::runHeadless(dir,
                                           "at 0.5 shot graphics.png\n"
                                           "at 0.5 dump graphics.raw\n"
                                           "at 3 key 27 1\n"
                                           "at 4 key 32 57\n"
                                           "at 7 key 27 1\n"
                                           "at 7.5 key 121 21\n");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "ended 7.50\n");
    Image shot;
    ASSERT_TRUE(testsupport::readPng(dir + "/graphics.png", shot));
    EXPECT_FALSE(showsText(shot, 10, 10, "KELPAR NEEDS A MOUSE AND THESE FILES"));
    // The dump holds both pages and the palette of the graphics mode.
    std::string raw = testsupport::readFile(dir + "/graphics.raw");
    ASSERT_EQ(raw.size(), 2u * 640 * 350 + 16);
    EXPECT_EQ(raw.substr(2 * 640 * 350),
              std::string("\x00\x01\x02\x03\x04\x05\x14\x07\x38\x39\x3a\x3b\x3c\x3d\x3e\x3f", 16));
    fs::remove_all(dir);
}

TEST(StartUp, AFontOfUnknownKindEndsWithAMessageOnTheTextScreen) {
    std::string dir = testsupport::makeTempDir("badfont");
    testsupport::copyDataFiles(dir);
    {
        std::fstream font(dir + "/KELPAR.JFT", std::ios::in | std::ios::out | std::ios::binary);
        font.seekp(14);
        font.put(char(17)).put(char(0));   // the font kind word
    }
    auto result = testsupport::runHeadless(dir,
                                           "at 2 shot fatal.png\n"
                                           "at 3 key 13 28\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, "ended 3.00\n");
    EXPECT_NE(result.errors.find("font kind 17"), std::string::npos) << result.errors;
    Image shot;
    ASSERT_TRUE(testsupport::readPng(dir + "/fatal.png", shot));
    EXPECT_TRUE(showsText(shot, 10, 10, "The font file is damaged (font kind 17 is not known)."));
    EXPECT_TRUE(showsText(shot, 12, 10, "Press any key."));
    fs::remove_all(dir);
}

TEST(StartUp, AClosedWindowEndsTheProgramCleanly) {
    std::string dir = testsupport::makeTempDir("close");
    testsupport::copyDataFiles(dir);
    auto result = testsupport::runHeadless(dir, "at 2 close\n");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "ended 2.00\n");
    fs::remove_all(dir);
}

}  // namespace
