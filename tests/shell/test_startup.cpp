// Start-up's data-file check, the missing-files screen and the normal exit,
// driven through kelpar-headless as a player would meet them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, "ended 1.00\n");
    // Standard error names the folders searched and only the files missing.
    EXPECT_NE(result.errors.find("  " + fs::canonical(dir).string() + ": " +
                                 (*GetParam().missing ? GetParam().missing
                                                      : "KELPAR.OV1, KELPAR.OV2, KELPAR.OV4, "
                                                        "KELPAR.OV5, KELPAR.JFT, KELPAR.OV7") +
                                 "\n"),
              std::string::npos)
        << result.errors;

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

// A data file that is a FIFO, a device or a folder is no data file: the
// missing-files screen, never a start-up that hangs on it.
TEST(MissingFiles, AFileThatIsNoRegularFileCountsAsMissing) {
    const std::vector<std::pair<const char*, std::function<bool(const std::string&)>>> kinds = {
        {"a FIFO", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; }},
        {"a link to /dev/zero",
         [](const std::string& p) { return ::symlink("/dev/zero", p.c_str()) == 0; }},
        {"a folder", [](const std::string& p) { return fs::create_directory(p); }},
    };
    for (const auto& [what, make] : kinds) {
        for (const char* file : {"KELPAR.OV7", "KELPAR.JFT"}) {
            SCOPED_TRACE(std::string(what) + " at " + file);
            const std::string dir = testsupport::makeTempDir("hostile");
            testsupport::copyDataFiles(dir, file);
            ASSERT_TRUE(make(dir + "/" + file));
            const auto result = testsupport::runHeadless(dir, "at 1 key 13 28\n", "--limit 5");
            EXPECT_EQ(result.exitCode, 1) << result.errors;
            EXPECT_EQ(result.output, "ended 1.00\n");
            EXPECT_NE(result.errors.find(": " + std::string(file) + "\n"), std::string::npos)
                << result.errors;
            fs::remove_all(dir);
        }
    }
}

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

// --- damaged data files -------------------------------------------------

enum class Damage { Empty, CutInHalf, BytesFlipped, Huge, TenBytes };

struct DamagedCase {
    std::string file;
    Damage damage;
    int seed;   // which bytes are flipped
    // The message start-up must end with; "" when it may play on (status 0)
    // or stop with a message that names the file (status 1).
    std::string message;
    bool playsOn;   // the game must start and play normally
    std::string name() const {
        const char* how[] = {"Empty", "CutInHalf", "BytesFlipped", "Huge", "TenBytes"};
        return file.substr(7) + "_" + how[int(damage)] +
               (damage == Damage::BytesFlipped ? std::to_string(seed) : "");
    }
};
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name(); }

void damage(const std::string& path, Damage how, int seed) {
    if (how == Damage::Huge) {
        // 2 GB, almost all of it a hole: the file's own start, then zeros.
        fs::resize_file(path, (2ull << 30) + 1);
        return;
    }
    std::string bytes = testsupport::readFile(path);
    if (how == Damage::Empty) bytes.clear();
    if (how == Damage::CutInHalf) bytes.resize(bytes.size() / 2);
    if (how == Damage::TenBytes) bytes.resize(10);
    if (how == Damage::BytesFlipped) {
        // Sixteen bytes spread over the file, the header included.
        uint32_t state = uint32_t(seed) * 2654435761u + 1;
        for (int k = 0; k < 16 && !bytes.empty(); ++k) {
            state = state * 1664525u + 1013904223u;
            bytes[(state >> 8) % bytes.size()] ^= char(1 + (state >> 24) % 255);
        }
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<DamagedCase> damagedCases() {
    std::vector<DamagedCase> cases;
    for (const std::string picture : {"KELPAR.OV1", "KELPAR.OV2"}) {
        cases.push_back({picture, Damage::Empty, 0, picture + " is damaged: it is not a picture.",
                         false});
        cases.push_back({picture, Damage::CutInHalf, 0,
                         picture + " is damaged: the picture ends before the screen is full.",
                         false});
    }
    cases.push_back({"KELPAR.JFT", Damage::Empty, 0,
                     "KELPAR.JFT is damaged: it is not a font file.", false});
    // A font cut short holds its marker but not the glyphs of the texts.
    for (Damage how : {Damage::CutInHalf, Damage::TenBytes})
        cases.push_back({"KELPAR.JFT", how, 0, "KELPAR.JFT is damaged: it ends before its glyphs do.",
                         false});
    // The texts are the viewer's and the facts' to cope with: the game plays.
    for (const char* text : {"KELPAR.OV4", "KELPAR.OV5", "KELPAR.OV7"})
        for (Damage how : {Damage::Empty, Damage::CutInHalf, Damage::BytesFlipped})
            cases.push_back({text, how, 1, "", true});
    // Files far too long for what they hold are damaged, not a failed disk,
    // and are never read through.
    for (const char* file : {"KELPAR.OV1", "KELPAR.OV2"})
        cases.push_back({file, Damage::Huge, 0,
                         std::string(file) + " is damaged: it is longer than any picture of the game.",
                         false});
    cases.push_back({"KELPAR.JFT", Damage::Huge, 0,
                     "KELPAR.JFT is damaged: the font is too long for its store.", false});
    for (const char* text : {"KELPAR.OV4", "KELPAR.OV5", "KELPAR.OV7"})
        cases.push_back({text, Damage::Huge, 0,
                         std::string(text) + " is damaged: it is longer than any document of the game.",
                         false});
    for (const char* file : {"KELPAR.OV1", "KELPAR.OV2", "KELPAR.JFT"})
        for (int seed = 1; seed <= 4; ++seed)
            cases.push_back({file, Damage::BytesFlipped, seed, "", false});
    return cases;
}

class DamagedDataFile : public testing::TestWithParam<DamagedCase> {};

// Start-up either plays on or stops with a message that names the file and
// what is wrong, on the text screen and on standard error, and status 1;
// never a crash, never a run that does not end.
TEST_P(DamagedDataFile, StopsWithAMessageOrPlaysOnNeverCrashes) {
    const DamagedCase& c = GetParam();
    std::string dir = testsupport::makeTempDir("damaged");
    testsupport::copyDataFiles(dir);
    damage(dir + "/" + c.file, c.damage, c.seed);
    auto result = testsupport::runHeadless(dir,
                                           "at 2.5 shot screen.png\n"
                                           "at 3 key 27 1\n"
                                           "at 4 click 300 200\n"
                                           "at 6 key 27 1\n"
                                           "at 6.5 key 121 21\n",
                                           "--limit 30");
    EXPECT_EQ(result.errors.find("Sanitizer"), std::string::npos) << result.errors;
    EXPECT_EQ(result.errors.find("runtime error"), std::string::npos) << result.errors;
    if (!c.message.empty()) {
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.output, "ended 3.00\n");   // the key ends the message
        EXPECT_EQ(result.errors, "kelpar: " + c.message + "\n");
        Image shot;
        ASSERT_TRUE(testsupport::readPng(dir + "/screen.png", shot));
        EXPECT_TRUE(showsText(shot, 10, 10, c.message));
        EXPECT_TRUE(showsText(shot, 12, 10, "Press any key."));
        // Stopped before the game began: no table made for it.
        if (c.file != "KELPAR.OV2") {
            EXPECT_FALSE(fs::exists(dir + "/KELPAR.SCR"));
        }
    } else if (c.playsOn) {
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.output, "ended 6.50\n");
    } else {
        EXPECT_TRUE(result.exitCode == 0 || result.exitCode == 1) << result.exitCode;
        EXPECT_EQ(result.output.rfind("ended ", 0), 0u) << result.output;
        if (result.exitCode == 1) {
            EXPECT_EQ(result.errors.rfind("kelpar: " + c.file + " ", 0), 0u) << result.errors;
        }
    }
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedDataFile, testing::ValuesIn(damagedCases()),
                         [](const auto& info) { return info.param.name(); });

TEST(StartUp, TheGeneratedPicturesAndFontStartTheGame) {
    // The files the build makes decode whole and load: no message, the title.
    std::string dir = testsupport::makeTempDir("whole");
    testsupport::copyDataFiles(dir);
    auto result = testsupport::runHeadless(dir, "at 2.5 shot title.png\nat 2.5 close\n");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.errors, "");
    Image shot;
    ASSERT_TRUE(testsupport::readPng(dir + "/title.png", shot));
    EXPECT_FALSE(showsText(shot, 12, 10, "Press any key."));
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
