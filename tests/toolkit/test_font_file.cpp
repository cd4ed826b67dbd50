// GETFONT: font names, the statuses of a load, and where the bytes of the
// first and the later fonts land in the store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_headless.h"
#include "toolkit/font_file.h"

namespace {

namespace fs = std::filesystem;
using toolkit::FontStore;

// Checks how a font name becomes a file name, what status a load gives, and where the font's words
// land in the store. The fixture gives each load test a temporary working folder, and the tests
// write patterned font files there and load them by name. The layout checks read one array:
// element 1 counts the fonts, elements 2 to 10 hold where each begins and the last ends, and words
// follow from element 11. Later loads append, so the order of loads within a test decides the
// identifiers and offsets it expects. The last test feeds bytes from memory and expects the same
// layout.
TEST(FontBaseName, CutsAtTheFirstPointAndUpperCases) {
    // Blanks just before the first point are dropped, but a name without a point keeps its
    // trailing blanks, and blanks inside the base stay. A name that begins with the point has an
    // empty base.
    const struct {
        const char* name;
        const char* base;
    } cases[] = {
        {"kelpar", "KELPAR"},         {"font.dat", "FONT"},     {"font .dat", "FONT"},
        {"font  ", "FONT  "},         {"a.b.c", "A"},           {".jft", ""},
        {"Mixed Case  .x", "MIXED CASE"}, {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(toolkit::fontBaseName(c.name), c.base) << '"' << c.name << '"';
}

// A font file of `length` bytes (even): a header with the given marker and
// then bytes that count up, so every word tells where it came from.
std::vector<uint8_t> fontBytes(size_t length, int marker = 255) {
    std::vector<uint8_t> bytes(length);
    // The pattern repeats after 256 bytes, so words are distinct only within that distance; the
    // longest font compared word by word has 136 bytes.
    for (size_t i = 0; i < length; ++i) bytes[i] = uint8_t(i * 7 + 3);
    // The marker takes bytes 4 and 5, low byte first; a shorter file has no room for it and keeps
    // the plain pattern.
    if (length >= 6) {
        bytes[4] = uint8_t(marker & 0xFF);
        bytes[5] = uint8_t(marker >> 8);
    }
    return bytes;
}

int16_t wordAt(const std::vector<uint8_t>& bytes, size_t w) {
    // Low byte first: bytes 3 and 10 give 3 + 10 * 256 = 2563. A high byte of 128 or more makes
    // the word negative, as in the store's signed elements.
    return int16_t(bytes[2 * w] | bytes[2 * w + 1] << 8);
}

int openFileCount() {
    int n = 0;
    // The iterator's own descriptor is counted too, which does no harm as long as two counts are
    // compared with each other.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

// Each test runs in a folder of its own, which loadFont reads from.
class LoadFont : public testing::Test {
protected:
    fs::path home, dir;
    void SetUp() override {
        // Taken before anything can fail, because TearDown goes back there even when SetUp stops
        // early.
        home = fs::current_path();
        dir = testsupport::makeTempDir("fonts");
        ASSERT_FALSE(dir.empty());
        fs::current_path(dir);
    }
    void TearDown() override {
        // Leave the folder before removing it, so that the process never stands in a deleted
        // working folder.
        fs::current_path(home);
        fs::remove_all(dir);
    }
    static void writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Loads `name`; status starts at 0 as the callers leave it.
    static int load(FontStore& store, const std::string& name, int& fontId) {
        int status = 0;
        // A value no load gives, so an identifier of 0 after a failure proves that loadFont set
        // it.
        fontId = -7;
        toolkit::loadFont(store, name, fontId, status);
        return status;
    }
};

TEST_F(LoadFont, FirstFontFillsAnEmptyStore) {
    const auto bytes = fontBytes(34 + 3 * 34);
    writeFile("TESTFONT.JFT", bytes);
    FontStore store;
    int id = 0;
    ASSERT_EQ(load(store, "testfont.dat", id), 0);
    EXPECT_EQ(id, 2);
    const int length = int(bytes.size());
    // The store grows by the length in bytes although the words need half of that: 136 bytes give
    // bound 146, the words fill 11 to 78, and 79 to 146 stay zero.
    ASSERT_EQ(store.upperBound(), length + 10);
    EXPECT_EQ(store.element[0], 0);
    EXPECT_EQ(store.element[1], 1);
    EXPECT_EQ(store.element[2], 10);
    EXPECT_EQ(store.element[3], 10 + length / 2);
    for (int e = 4; e <= 10; ++e) EXPECT_EQ(store.element[e], 0) << e;
    for (int w = 0; w < length / 2; ++w) ASSERT_EQ(store.element[11 + w], wordAt(bytes, w)) << w;
    for (int e = 11 + length / 2; e <= store.upperBound(); ++e) EXPECT_EQ(store.element[e], 0) << e;
}

TEST_F(LoadFont, SecondFontFollowsTheFirstAndLeavesItAlone) {
    const auto first = fontBytes(68), second = fontBytes(102, 254);
    writeFile("ONE.JFT", first);
    writeFile("TWO.JFT", second);
    FontStore store;
    int id = 0;
    ASSERT_EQ(load(store, "one", id), 0);
    const std::vector<int16_t> afterFirst = store.element;
    ASSERT_EQ(load(store, "Two.x", id), 0);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(store.element[1], 2);
    EXPECT_EQ(store.upperBound(), 10 + 68 + 102);
    // The first font's last element: 10 + 34 = 44. The second font's 51 words then fill 45 to 95.
    const int s = 10 + 68 / 2;
    EXPECT_EQ(store.element[3], s);
    EXPECT_EQ(store.element[4], s + 102 / 2);
    for (int e = 5; e <= 10; ++e) EXPECT_EQ(store.element[e], 0) << e;
    for (int e = 11; e <= s; ++e) ASSERT_EQ(store.element[e], afterFirst[e]) << e;
    for (int w = 0; w < 102 / 2; ++w) ASSERT_EQ(store.element[s + 1 + w], wordAt(second, w)) << w;
}

TEST_F(LoadFont, FailuresGiveTheirStatusAndNoIdentifier) {
    writeFile("BADMARK.JFT", fontBytes(68, 253));
    writeFile("ZEROMARK.JFT", fontBytes(68, 0));
    writeFile("EMPTY.JFT", {});
    writeFile("TINY.JFT", fontBytes(3));
    fs::create_directory("FOLDER.JFT");
    writeFile("PLAIN", fontBytes(68));
    // Files too short to hold a marker count as badly marked. PLAIN is a file, so using it as a
    // folder in the path gives 3, not the 2 of a missing file.
    const struct {
        const char* name;
        int status;
    } cases[] = {
        {"missing", 2},        {"badmark", 4},         {"zeromark", 4}, {"empty", 4},
        {"tiny", 4},           {"folder", 5},          {"plain/font", 3},
    };
    for (const auto& c : cases) {
        FontStore store;
        int id = 0;
        EXPECT_EQ(load(store, c.name, id), c.status) << c.name;
        EXPECT_EQ(id, 0) << c.name;
    }
}

TEST_F(LoadFont, AFailedOpenLeavesTheStoreAsItWas) {
    FontStore store;
    int id = 0;
    ASSERT_EQ(load(store, "missing", id), 2);
    // A store that has loaded nothing has bound 1, and a failed open must not build the directory.
    EXPECT_EQ(store.upperBound(), 1);
    writeFile("ONE.JFT", fontBytes(68));
    ASSERT_EQ(load(store, "one", id), 0);
    const std::vector<int16_t> before = store.element;
    ASSERT_EQ(load(store, "missing", id), 2);
    EXPECT_EQ(store.element, before);
}

TEST_F(LoadFont, AFailedFirstLoadKeepsItsDirectoryAndTheNextLoadAppends) {
    writeFile("BADMARK.JFT", fontBytes(68, 7));
    writeFile("GOOD.JFT", fontBytes(68));
    FontStore store;
    int id = 0;
    ASSERT_EQ(load(store, "badmark", id), 4);
    // The refused font still takes its place: 10 + 68 = 78, with a count of 1. The next font
    // therefore gets identifier 3 and begins after element 44.
    EXPECT_EQ(store.upperBound(), 78);
    EXPECT_EQ(store.element[1], 1);
    EXPECT_EQ(store.element[3], 44);
    ASSERT_EQ(load(store, "good", id), 0);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(store.element[1], 2);
    EXPECT_EQ(store.element[4], 44 + 34);
}

TEST_F(LoadFont, FontsThatDoNotFitGiveStatus1AndChangeNothing) {
    // Counted before the first load, so a file left open by any load below, refused or not, shows
    // at the end.
    const int before = openFileCount();
    // A first font may fill the store to its largest bound, but no more.
    writeFile("FULL.JFT", fontBytes(32757 - 1));
    // 32758 + 10 would be 32768, one more than a signed 16-bit number holds; the 32756 bytes of
    // FULL end at 32766.
    writeFile("HUGE.JFT", fontBytes(32758));
    FontStore store;
    int id = 0;
    ASSERT_EQ(load(store, "huge", id), 1);
    EXPECT_EQ(store.upperBound(), 1);
    EXPECT_EQ(id, 0);
    ASSERT_EQ(load(store, "full", id), 0);
    EXPECT_EQ(store.upperBound(), 32766);

    // An append over the bound.
    FontStore two;
    writeFile("HALF.JFT", fontBytes(16384));
    ASSERT_EQ(load(two, "half", id), 0);
    const std::vector<int16_t> afterOne = two.element;
    // The bound decides, not the words in use: 10 + 16384 + 16384 = 32778 is too large, though the
    // words would fill only half of that.
    EXPECT_EQ(load(two, "half", id), 1);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(two.element, afterOne);

    // A ninth font.
    FontStore eight;
    writeFile("SMALL.JFT", fontBytes(40));
    // Eight fonts take identifiers 2 to 9, and the end of the last goes in element 10. A ninth
    // would need element 11, where the first font's words begin. Size is not the reason here: nine
    // fonts of 40 bytes would reach only 370.
    for (int k = 2; k <= 9; ++k) {
        ASSERT_EQ(load(eight, "small", id), 0);
        ASSERT_EQ(id, k);
    }
    const std::vector<int16_t> afterEight = eight.element;
    EXPECT_EQ(load(eight, "small", id), 1);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(eight.element, afterEight);

    // Every one of these loads closed its file.
    writeFile("BAD.JFT", fontBytes(40, 1));
    ASSERT_EQ(load(two, "bad", id), 4);
    EXPECT_EQ(openFileCount(), before);
}

TEST_F(LoadFont, OpensAtMost79CharactersOfTheName) {
    // 76 letters and ".JFT" are 80 characters: the open sees "...A.JF".
    const std::string base(76, 'A');
    writeFile(base + ".JF", fontBytes(68));
    FontStore store;
    int id = 0;
    // No file has the full name, so status 0 shows that the shortened one was opened.
    EXPECT_EQ(load(store, std::string(76, 'a'), id), 0);
    EXPECT_EQ(id, 2);
}

TEST(PlaceFont, PlacesBytesAsLoadFontWould) {
    const auto bytes = fontBytes(34 + 2 * 34);
    FontStore store;
    int id = 0, status = 0;
    toolkit::placeFont(store, bytes.data(), bytes.size(), id, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(id, 2);
    toolkit::placeFont(store, bytes.data(), bytes.size(), id, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(id, 3);
    // Two fonts of 51 words each end at 10 + 102 = 112; the second begins right after element 61.
    EXPECT_EQ(store.element[4], 10 + 102);
    for (int w = 0; w < 51; ++w) {
        ASSERT_EQ(store.element[11 + w], wordAt(bytes, w));
        ASSERT_EQ(store.element[11 + 51 + w], wordAt(bytes, w));
    }
    const auto bad = fontBytes(68, 300);
    toolkit::placeFont(store, bad.data(), bad.size(), id, status);
    EXPECT_EQ(status, 4);
    // The identifier was 3 from the load before, so 0 shows that a refusal clears it.
    EXPECT_EQ(id, 0);
}

}  // namespace
