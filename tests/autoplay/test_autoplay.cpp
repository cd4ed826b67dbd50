// Whole games played by the autoplayer through the live runner, from
// start-up (directions of a first run, boat facts) through its levels to
// the results, the initials and the play-again question.
//
// From the default time of day (10:00:00.00) and from 17:45:05.60 the
// autoplayer plays all thirty levels, through the levels with end squares
// and the bonus rounds, to the completion screen.  It does not do so from
// every start time: now and then a sea offers the boat no refill it can go
// on from, and no moment of the table makes it better
// (tools/autoplay/sweep.sh plays a game from each of a set of start times).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "scores/score_file.h"
#include "support/run_headless.h"

namespace fs = std::filesystem;

namespace {

testsupport::RunResult autoplay(const std::string& dir, const std::string& clock) {
    return testsupport::runShell("cd '" + dir + "' && '" KELPAR_BUILD_DIR "/autoplay' --runner '"
                                 KELPAR_BUILD_DIR "/kelpar-headless' --initials AP " +
                                 (clock.empty() ? "" : "--clock " + clock + " ") + "2>stderr.txt");
}

// The time of day at start, which seeds the game; empty for the runner's default.
class Autoplay : public testing::TestWithParam<std::string> {};

TEST_P(Autoplay, PlaysAllThirtyLevelsThroughTheLiveRunnerAndEntersTheTopTen) {
    const std::string dir = testsupport::makeTempDir("autoplay");
    ASSERT_FALSE(dir.empty());
    testsupport::copyDataFiles(dir);   // no score file: a first run, with the directions

    const testsupport::RunResult played = autoplay(dir, GetParam());
    const std::string errors = testsupport::readFile(dir + "/stderr.txt");

    // A line per level, in order, each with its score, bonus, steps and time.
    int lastLevel = 0, lastScore = 0;
    std::istringstream lines(played.output);
    std::string line;
    while (std::getline(lines, line)) {
        int level = 0, score = 0, bonus = 0, steps = 0;
        double seconds = 0;
        const char* text = line.c_str();
        const bool bonusRound = line.find(" bonus round:") != std::string::npos;
        const char* format = bonusRound
                                 ? "level %d bonus round: score %d bonus %d steps %d seconds %lf"
                                 : "level %d: score %d bonus %d steps %d seconds %lf";
        const int read = std::sscanf(text, format, &level, &score, &bonus, &steps, &seconds);
        if (line.rfind("level ", 0) != 0) continue;
        ASSERT_EQ(read, 5) << line;
        EXPECT_TRUE(level == lastLevel || level == lastLevel + 1) << line;
        EXPECT_GE(score, lastScore) << line;
        if (!bonusRound && level < 30) {   // a bonus round and the last level end at once
            EXPECT_GT(steps, 0) << line;
        }
        EXPECT_GT(seconds, 10) << line;
        lastLevel = level;
        lastScore = score;
    }
    EXPECT_EQ(lastLevel, 30) << played.output << errors;
    // At each look at play the autoplayer reads the panel's level label; it
    // tells when the label is another level than it counted, or unreadable.
    EXPECT_EQ(played.output.find("the panel"), std::string::npos) << played.output;
    EXPECT_NE(played.output.find("level 17: "), std::string::npos) << played.output;
    EXPECT_NE(played.output.find("level 29: "), std::string::npos) << played.output;
    EXPECT_NE(played.output.find(" bonus round: "), std::string::npos) << played.output;

    // The completion screen came after level 30, which the autoplayer
    // reports with its status; the program itself ended normally on the N
    // answer.
    EXPECT_EQ(played.exitCode, 0) << played.output << errors;
    EXPECT_NE(played.output.find("game 1: completed, score " + std::to_string(lastScore)),
              std::string::npos)
        << played.output;
    EXPECT_NE(played.output.find("runner: ended "), std::string::npos) << played.output;
    EXPECT_EQ(errors, "");

    // The top-ten row: the initials, the last level, the score.
    const fs::path home = fs::current_path();
    fs::current_path(dir);
    scores::loadScores();
    fs::current_path(home);
    EXPECT_EQ(scores::scoreTable.hiName[1], "AP");
    EXPECT_EQ(scores::scoreTable.hiLevel[1], " " + std::to_string(lastLevel));
    // The score there is the game's, which the level lines have told.
    EXPECT_EQ(std::stoi(scores::scoreTable.hiScore[1]), lastScore);
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(StartTimes, Autoplay, testing::Values("", "17:45:05.60"),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return info.param.empty() ? std::string("DefaultClock")
                                                       : "Clock" + info.param.substr(0, 2) +
                                                             info.param.substr(3, 2);
                         });

}  // namespace
