// The text files the build makes: the directions (KELPAR.OV4), the
// catalogue (KELPAR.OV5) and the boat facts (KELPAR.OV7), and the
// generator's refusal of sources that the screens could not show.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_headless.h"

namespace fs = std::filesystem;

namespace {

// Splits a data file into its lines; false when any line end is not CR LF
// or the file does not end in one.
bool splitCrLf(const std::string& bytes, std::vector<std::string>& lines) {
    // An empty file passes with no lines, so callers check the count themselves. A last line
    // without its CR LF finds no pair from its start and fails the whole split.
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) return false;
        std::string line = bytes.substr(start, end - start);
        // The search stops at the first CR LF pair, so a stray CR or LF can only be left inside
        // the line: "a\nb\r\n" yields "a\nb" and is refused.
        if (line.find_first_of("\r\n") != std::string::npos) return false;
        lines.push_back(line);
        start = end + 2;
    }
    return true;
}

// The limits of one file: lengths count characters without the line end, and equal minLines and
// maxLines ask for an exact count. With headings set the file needs at least three, otherwise it
// may hold none.
struct TextFile {
    const char* name;
    size_t maxLength, minLines, maxLines;
    bool headings;
};

TEST(TextFiles, FollowTheLineRulesOfTheirScreens) {
    // The viewer shows 71 characters of at most 176 lines; a fact is four
    // lines of at most 40 characters, 33 facts.
    const TextFile files[] = {
        {"KELPAR.OV4", 71, 60, 176, true},
        {"KELPAR.OV5", 71, 20, 176, true},
        {"KELPAR.OV7", 40, 132, 132, false},
    };
    for (const TextFile& f : files) {
        SCOPED_TRACE(f.name);
        std::vector<std::string> lines;
        ASSERT_TRUE(splitCrLf(testsupport::readFile(std::string(KELPAR_BUILD_DIR "/") + f.name), lines))
            << "every line ends in CR LF, and nothing else does";
        EXPECT_GE(lines.size(), f.minLines);
        EXPECT_LE(lines.size(), f.maxLines);
        int headings = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_LE(lines[i].size(), f.maxLength) << "line " << i + 1;
            // Printable ASCII only, so a tab (9) or any byte of a UTF-8 sequence fails here.
            for (unsigned char c : lines[i]) EXPECT_TRUE(c >= 32 && c <= 126) << "line " << i + 1;
            if (!lines[i].empty() && lines[i][0] == '#') ++headings;
        }
        if (f.headings) EXPECT_GE(headings, 3) << "the document is divided by \"#\" headings";
        else EXPECT_EQ(headings, 0);
    }
}

TEST(TextFiles, EveryBoatFactHasAFirstLine) {
    std::vector<std::string> lines;
    ASSERT_TRUE(splitCrLf(testsupport::readFile(KELPAR_BUILD_DIR "/KELPAR.OV7"), lines));
    ASSERT_EQ(lines.size(), 132u);
    // Fact k starts at index 4 * k; the last, k = 32, starts at 128 and ends at 131, which the
    // count asserted above keeps in range.
    for (size_t k = 0; k < 33; ++k) EXPECT_FALSE(lines[4 * k].empty()) << "fact " << k + 1;
}

TEST(TextFiles, DirectionsGiveTheNumbersOfTheRules) {
    std::string text = testsupport::readFile(KELPAR_BUILD_DIR "/KELPAR.OV4");
    // The search runs over the raw bytes, so each phrase must stand whole on one line; one wrapped
    // over a CR LF is not found.
    for (const char* phrase : {"scores 8 points", "16 points", "costs 100 points", "2500 points",
                               "thirty levels", "After 20 steps", "30 points times the level",
                               "plus 250", "25 bonus points", "50 bonus points", "four segments",
                               "two segments", "top ten", "VANTOR SOFTWARE"})
        EXPECT_NE(text.find(phrase), std::string::npos) << '"' << phrase << '"';
}

TEST(TextFiles, CatalogueGivesAFictionalWayToOrder) {
    std::string text = testsupport::readFile(KELPAR_BUILD_DIR "/KELPAR.OV5");
    EXPECT_NE(text.find("VANTOR SOFTWARE"), std::string::npos);
    EXPECT_NE(text.find("#KELPAR"), std::string::npos);
    EXPECT_NE(text.find("(555) 555-01"), std::string::npos) << "a telephone number reserved for fiction";
}

// kelpar-assets run on a copy of the sources with one file changed.
class TextSources : public ::testing::Test {
protected:
    // Each test gets its own copy, so it can overwrite sources without touching the real ones or
    // another test's. A failed assertion here keeps the test body from running.
    void SetUp() override {
        root = testsupport::makeTempDir("texts");
        ASSERT_FALSE(root.empty());
        fs::copy(KELPAR_SOURCE_DIR "/assets", root + "/assets", fs::copy_options::recursive);
        fs::create_directory(root + "/out");
    }
    void TearDown() override {
        // With an error_code, remove_all reports a failed removal instead of throwing, so
        // leftovers do not fail the test.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    void writeSource(const std::string& name, const std::string& text) {
        // Binary mode keeps the line ends exactly as given. The temporary stream closes at the end
        // of the statement, so the file is complete before the generator runs.
        std::ofstream(root + "/assets/" + name, std::ios::binary | std::ios::trunc) << text;
    }
    std::string source(const std::string& name) { return testsupport::readFile(root + "/assets/" + name); }
    // Runs the generator; returns its exit code and puts its messages in `messages`.
    int generate(std::string& messages) {
        std::string command = "'" KELPAR_BUILD_DIR "/kelpar-assets' --assets '" + root + "/assets' --out '" +
                              root + "/out' 2> '" + root + "/messages.txt'";
        // std::system returns a wait status, not the exit code. A generator killed by a signal
        // gives -1, which cannot be taken for the 0 of success.
        int status = std::system(command.c_str());
        messages = testsupport::readFile(root + "/messages.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string root;
};

TEST_F(TextSources, BrokenSourcesAreRefusedWithFileLineAndReason) {
    std::string facts = source("boatfacts.txt");
    struct Case {
        const char* file;
        std::string text;
        const char* message;   // part of what the generator says
    };
    // Most cases lie just past a limit: 72 characters against 71, and a heading plus 176 empty
    // lines makes 177. Character 195 is 0xC3, the first byte of the two-byte é. The rfind starts
    // before the final line end, so the cut drops exactly the last fact line and leaves 131.
    const Case cases[] = {
        {"directions.txt", "#TITLE\n" + std::string(72, 'x') + "\n", "directions.txt line 2: 72 characters"},
        {"directions.txt", "#TITLE\nA\ttab\n", "directions.txt line 2: character 9"},
        {"directions.txt", "#TITLE\ncaf\xc3\xa9\n", "line 2: character 195"},
        {"directions.txt", "no heading at all\n", "directions.txt: no \"#\" heading"},
        {"catalog.txt", "#A\n" + std::string(176, '\n'), "catalog.txt: 177 lines"},
        {"boatfacts.txt", facts.substr(0, facts.rfind('\n', facts.size() - 2) + 1), "boatfacts.txt: 131 lines"},
        {"boatfacts.txt", facts + "one more\n", "133 lines, exactly 132"},
        {"boatfacts.txt", std::string(41, 'y') + "\n" + facts.substr(facts.find('\n') + 1),
         "boatfacts.txt line 1: 41 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The source is put back after each case, so that only one file is broken at a time and
        // the message belongs to it. The checks in between are EXPECTs, which let the loop reach
        // that step.
        std::string original = source(c.file);
        writeSource(c.file, c.text);
        std::string messages;
        EXPECT_NE(generate(messages), 0);
        EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
        writeSource(c.file, original);
    }
}

TEST_F(TextSources, CrLfSourcesGiveTheSameFilesAsLfSources) {
    std::string lf = source("directions.txt");
    std::string crlf;
    // A CR already in the source would be doubled here, so this relies on directions.txt having
    // plain LF ends.
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    writeSource("directions.txt", crlf);
    std::string messages;
    ASSERT_EQ(generate(messages), 0) << messages;
    EXPECT_EQ(testsupport::readFile(root + "/out/KELPAR.OV4"), testsupport::readFile(KELPAR_BUILD_DIR "/KELPAR.OV4"));
}

}  // namespace
