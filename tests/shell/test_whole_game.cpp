// Whole games through kelpar-headless, as a player would play them: the
// first level sails and sinks, the results, the top ten with typed
// initials, and the play-again question into a second game or out.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "scores/score_file.h"
#include "support/run_headless.h"
#include "support/tone_log.h"

namespace fs = std::filesystem;

namespace {

using testsupport::at;
using testsupport::nthTone;
using testsupport::readTones;
using testsupport::Tone;

class WholeGame : public testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::makeTempDir("game");
        testsupport::copyDataFiles(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string dir;
};

// Past the directions of a first run and the boat fact; then no input, so
// the boat sails until it sinks.
const std::string firstLevel = "at 3 key 27 1\nat 4 click 300 200\n";

TEST_F(WholeGame, ASunkBoatEndsTheGameTheInitialsEnterTheTableAndYPlaysAgain) {
    // Where the initials are asked for: the second 400 Hz tone (the first
    // is the table's).
    auto first = testsupport::runHeadless(dir, firstLevel, "--tones tones.txt --limit 60");
    ASSERT_EQ(first.exitCode, 3) << first.output;
    const auto tones = readTones(dir + "/tones.txt");
    const double prompt = nthTone(tones, 400, 0.5, 2);
    ASSERT_GT(prompt, 10);
    // Before it: the results of level 1, missed.
    EXPECT_GT(nthTone(tones, 150, 0.2, 1), 0);
    EXPECT_GT(nthTone(tones, 75, 3, 1), 0);   // the falling figure

    fs::remove(dir + "/KELPAR.SCR");
    const std::string script = firstLevel + at(prompt + 0.5, "type kjp") +
                               at(prompt + 1, "key 13 28") +     // the initials
                               at(prompt + 3, "key 121 21") +    // the table, saved
                               at(prompt + 5, "key 121 21") +    // play again: yes
                               at(prompt + 8, "click 300 200") + // the next fact
                               at(prompt + 12, "key 27 1") + at(prompt + 12.5, "key 121 21");
    auto result = testsupport::runHeadless(dir, script, "--tones tones.txt --limit 120");
    EXPECT_EQ(result.exitCode, 0);
    ASSERT_EQ(result.output.rfind("ended ", 0), 0u) << result.output;
    EXPECT_NEAR(std::stod(result.output.substr(6)), prompt + 12.5, 0.01);

    // The table: the new row first, its score as the screens show it; the
    // rows it did not add as they were.
    std::string expected;
    for (int row = 1; row <= 10; ++row) {
        std::string fields[4] = {"---", "0", "--", "__-__-____"};
        if (row == 1) {
            fields[0] = "KJP";
            fields[1] = " 8";
            fields[2] = " 1";
            fields[3] = "01-15-1991";
        }
        for (int f = 0; f < 4; ++f) {
            scores::scrambleText(fields[f], scores::scoreKey);
            expected += fields[f] + (f < 3 ? "," : "\r\n");
        }
    }
    EXPECT_EQ(testsupport::readFile(dir + "/KELPAR.SCR"), expected);

    // The second game: no directions this time, the next boat fact (its 13
    // rising tones), the boats shown and a new countdown.
    const auto again = readTones(dir + "/tones.txt");
    std::vector<Tone> after;
    for (const Tone& t : again)
        if (t.at > prompt + 4.9) after.push_back(t);
    ASSERT_GE(after.size(), 13u + 11u + 2u);
    for (int i = 0; i < 13; ++i) EXPECT_EQ(after[size_t(i)].frequency, 100 + 25 * i);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(after[size_t(13 + i)].frequency, 100 + 20 * i);
    EXPECT_EQ(after[24].frequency, 200);
    EXPECT_EQ(after[25].frequency, 75);
}

TEST_F(WholeGame, NoToPlayAgainEndsTheProgram) {
    for (const char* answer : {"key 110 49", "click 300 200 right"}) {
        SCOPED_TRACE(answer);
        fs::remove(dir + "/KELPAR.SCR");
        auto first = testsupport::runHeadless(dir, firstLevel, "--tones tones.txt --limit 60");
        const double prompt = nthTone(readTones(dir + "/tones.txt"), 400, 0.5, 2);
        ASSERT_GT(prompt, 10);
        fs::remove(dir + "/KELPAR.SCR");
        // Esc keeps the initials typed so far, too.
        auto result = testsupport::runHeadless(
            dir, firstLevel + at(prompt + 0.5, "type q") + at(prompt + 1, "key 27 1") +
                     at(prompt + 3, "key 32 57") + at(prompt + 5, answer),
            "--limit 120");
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.output.rfind("ended ", 0), 0u) << result.output;
        scores::ScoreTable saved;
        const fs::path home = fs::current_path();
        fs::current_path(dir);
        scores::loadScores();
        fs::current_path(home);
        EXPECT_EQ(scores::scoreTable.hiName[1], "Q");
    }
}

}  // namespace
