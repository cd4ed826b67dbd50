// kelpar-headless --script -: the script comes line by line on standard
// input, every shot or dump is answered before the runner reads on, and the
// run is the one a file with the same lines gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/live_runner.h"
#include "support/run_headless.h"

namespace fs = std::filesystem;
using testsupport::readFile;

namespace {

class Live : public testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::makeTempDir("live");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string dir;
};

// Past the directions of a first run and a boat fact into play, with a few
// clicks on tiles and dumps along the way, and a tone log.
const std::string game =
    "clock 10:00:00.00\n"
    "at 3 key 27 1\n"
    "at 3.5 dump d1.raw\n"
    "at 4 click 300 200\n"
    "at 9.2 click 400 120\n"
    "at 9.3 click 440 150\n"
    "# a comment between lines\n"
    "at 12.75 shot s.png\n"
    "at 20 dump d2.raw\n"
    "at 40 dump d3.raw\n";

TEST_F(Live, GivesTheSameDumpsAndTonesAsAFileAndAnswersEachDump) {
    const std::string fileRun = dir + "/file", liveRun = dir + "/live";
    for (const std::string& d : {fileRun, liveRun}) {
        fs::create_directory(d);
        testsupport::copyDataFiles(d);
    }
    std::ofstream(fileRun + "/s.txt") << game;
    std::ofstream(liveRun + "/s.txt") << game;
    const auto fromFile =
        testsupport::runRunner(fileRun, "--script s.txt --tones t.txt --limit 60");
    const auto fromInput =
        testsupport::runRunner(liveRun, "--script - --tones t.txt --limit 60 <s.txt");
    ASSERT_EQ(fromFile.exitCode, 3) << fromFile.errors;
    ASSERT_EQ(fromInput.exitCode, 3) << fromInput.errors;
    EXPECT_EQ(fromFile.output, "limit 60.00\n");
    EXPECT_EQ(fromInput.output,
              "at 3.5 dumped d1.raw\nat 12.75 dumped s.png\nat 20 dumped d2.raw\n"
              "at 40 dumped d3.raw\nlimit 60.00\n");
    for (const char* name : {"d1.raw", "d2.raw", "d3.raw", "s.png", "t.txt"}) {
        const std::string a = readFile(fileRun + "/" + name), b = readFile(liveRun + "/" + name);
        EXPECT_FALSE(a.empty()) << name;
        EXPECT_TRUE(a == b) << name << " differs";
    }
    EXPECT_NE(readFile(fileRun + "/d2.raw"), readFile(fileRun + "/d3.raw"));   // the boat sailed
}

TEST_F(Live, WaitsForTheNextLineAndRunsOnToTheLimitAtTheEndOfInput) {
    testsupport::LiveRunner runner(dir, "--limit 5");
    ASSERT_TRUE(runner.started());
    runner.send("at 1 dump a.raw");
    std::string line;
    ASSERT_TRUE(runner.readLine(line));
    EXPECT_EQ(line, "at 1 dumped a.raw");
    EXPECT_EQ(fs::file_size(dir + "/a.raw"), 448016u);   // whole when announced

    // Nothing more has come: the runner waits instead of running to its limit.
    usleep(200000);
    EXPECT_TRUE(runner.running());

    runner.send("at 2.5 shot b.png");
    ASSERT_TRUE(runner.readLine(line));
    EXPECT_EQ(line, "at 2.5 dumped b.png");
    EXPECT_TRUE(fs::exists(dir + "/b.png"));

    runner.closeInput();
    ASSERT_TRUE(runner.readLine(line));
    EXPECT_EQ(line, "limit 5.00");
    EXPECT_EQ(runner.finish(), 3);
}

TEST_F(Live, EndsWithTheProgramOrTheWindowAsFromAFile) {
    {
        testsupport::LiveRunner runner(dir, "--limit 5");
        runner.send("at 0.5 close");
        std::string line;
        ASSERT_TRUE(runner.readLine(line));
        EXPECT_EQ(line, "ended 0.50");
        EXPECT_EQ(runner.finish(), 0);
    }
    // Without any line the run is the run without a script.
    const auto empty = testsupport::runRunner(dir, "--script - --limit 2 </dev/null");
    EXPECT_EQ(empty.exitCode, 3);
    EXPECT_EQ(empty.output, "limit 2.00\n");
}

TEST_F(Live, ABadLineMidStreamStopsTheRunWithItsLineNumber) {
    struct Case {
        const char* script;
        const char* answered;   // what came on standard output before the bad line
        const char* named;
    };
    const Case cases[] = {
        {"# start\nat 1 dump a.raw\nat 0.5 key 13 28\nat 2 dump b.raw\n", "at 1 dumped a.raw\n",
         "line 3"},
        {"at 1 dump a.raw\n\nat 1.5 jump\n", "at 1 dumped a.raw\n", "line 3"},
        // The machine started with the settings at the head of the script.
        {"nomouse\nat 1 dump a.raw\nclock 09:00:00\n", "at 1 dumped a.raw\n", "line 3"},
        // A table line after the start would be ignored: the table is settled.
        {"at 1 dump a.raw\ntable none\n", "at 1 dumped a.raw\n",
         "line 2: table must come before the first 'at' line"},
        {"date 13-01-1991\nat 1 dump a.raw\n", "", "line 1"},
    };
    for (const Case& c : cases) {
        std::ofstream(dir + "/s.txt") << c.script;
        const auto o = testsupport::runRunner(dir, "--script - --limit 5 <s.txt");
        EXPECT_EQ(o.exitCode, 2) << c.script;
        EXPECT_EQ(o.output, c.answered) << c.script;
        EXPECT_NE(o.errors.find(c.named), std::string::npos) << c.script << o.errors;
        EXPECT_FALSE(fs::exists(dir + "/b.raw"));
        fs::remove(dir + "/a.raw");
    }
}

}  // namespace
