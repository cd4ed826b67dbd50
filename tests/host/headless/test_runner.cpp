// kelpar-headless as outside checks use it: its command line, its last line
// of output, its exit status and the files a script asks for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <zlib.h>

#include "host/base64.h"
#include "host/film_link.h"
#include "host/script.h"
#include "support/run_headless.h"

namespace fs = std::filesystem;

namespace {

using Outcome = testsupport::RunResult;

// Runs the runner in `dir` with the given arguments (no script unless named).
Outcome runner(const std::string& dir, const std::string& args) {
    return testsupport::runRunner(dir, args);
}

// The runs need no data files: without them the program shows its
// missing-files message and waits for a key, which is all these tests need.
class Runner : public testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::makeTempDir("runner");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override { fs::remove_all(dir); }
    void writeScript(const std::string& text) { std::ofstream(dir + "/s.txt") << text; }

    std::string dir;
};

TEST_F(Runner, EndsWhenTheWindowIsClosed) {
    writeScript("at 0.5 close\n");
    const Outcome o = runner(dir, "--script s.txt");
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_EQ(o.output, "ended 0.50\n");
}

TEST_F(Runner, StopsAtTheLimitWithStatusThree) {
    const Outcome o = runner(dir, "--limit 1.5");
    EXPECT_EQ(o.exitCode, 3);
    EXPECT_EQ(o.output, "limit 1.50\n");
}

TEST_F(Runner, ShotIsAPngOf640By350AndDumpHoldsBothPagesAndThePalette) {
    writeScript("at 0.2 shot a.png\nat 0.2 dump a.raw\nat 0.3 close\n");
    const Outcome o = runner(dir, "--script s.txt --tones t.txt");
    ASSERT_EQ(o.exitCode, 0) << o.errors;
    EXPECT_TRUE(fs::exists(dir + "/t.txt"));
    EXPECT_EQ(fs::file_size(dir + "/a.raw"), 448016u);

    const std::string command = "pngtopnm '" + dir + "/a.png' | pnmfile";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[256] = {};
    const bool read = fgets(line, sizeof line, pipe) != nullptr;
    pclose(pipe);
    ASSERT_TRUE(read);
    EXPECT_NE(std::string(line).find("640 by 350"), std::string::npos) << line;
}

// A recording of another version replays, and the runner says so once; one of
// this version, or a script written by hand, replays without a word.
TEST_F(Runner, SaysWhenARecordingWasMadeByAnotherVersion) {
    const std::string ours = platform::madeByLine() + "\n";
    for (const std::string& first : {std::string("made-by kelpar 0.0.1\n"), ours,
                                     std::string("")}) {
        writeScript(first + "at 0.5 close\n");
        const Outcome o = runner(dir, "--script s.txt");
        EXPECT_EQ(o.exitCode, 0) << o.errors;
        EXPECT_EQ(o.output, "ended 0.50\n");
        const bool other = first.find("0.0.1") != std::string::npos;
        EXPECT_EQ(o.errors.find(std::string("s.txt: the recording was made by kelpar 0.0.1 and is "
                                            "replayed by kelpar ") +
                                platform::programVersion()) != std::string::npos,
                  other)
            << first << o.errors;
        if (!other) {
            EXPECT_EQ(o.errors.find("made by"), std::string::npos) << o.errors;
        }
    }
}

TEST_F(Runner, ABadScriptLineIsNamedAndNothingRuns) {
    writeScript("# start\nat 1 shot x.png\nat 0.5 key 13 28\n");
    const Outcome o = runner(dir, "--script s.txt");
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_EQ(o.output, "");
    EXPECT_NE(o.errors.find("line 3"), std::string::npos) << o.errors;
    EXPECT_FALSE(fs::exists(dir + "/x.png"));
}

TEST_F(Runner, ABadLineShowsItsUnprintableBytesEscaped) {
    writeScript("at 1 k\x01y\xff\\ 1 2\n");
    const Outcome o = runner(dir, "--script s.txt");
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_NE(o.errors.find("line 1: unknown event 'k\\x01y\\xff\\\\'"), std::string::npos)
        << o.errors;
}

TEST_F(Runner, AScriptLongerThan64MiBIsRefused) {
    fs::resize_file((writeScript(""), dir + "/s.txt"), (64ull << 20) + 1);
    const Outcome o = runner(dir, "--script s.txt");
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_NE(o.errors.find("longer than 64 MiB"), std::string::npos) << o.errors;
}

TEST_F(Runner, ALiveLineLongerThan1MiBStopsTheRun) {
    std::ofstream(dir + "/live.txt") << "at 0.5 key 13 28\n" << std::string((1 << 20) + 10, 'a');
    const Outcome o = runner(dir, "--script - < live.txt");
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_NE(o.errors.find("line 2: longer than 1 MiB"), std::string::npos) << o.errors;
}

// The tones of the run cannot all be logged: an error, not a run that
// looks complete.
TEST_F(Runner, ATonesFileThatCannotBeWrittenWhollyIsAnError) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    writeScript("at 0.5 key 13 28\nat 1 close\n");   // the missing-files beep
    const Outcome o = runner(dir, "--script s.txt --tones /dev/full");
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.errors.find("the tone log /dev/full could not be written"), std::string::npos)
        << o.errors;
}

// A shot or dump that could not be written, or answers a live driver never
// got: the run says so and ends with status 1, not as a run that worked.
TEST_F(Runner, OutputThatCannotBeWrittenEndsWithStatusOne) {
    writeScript("at 0.2 shot no-such-folder/a.png\nat 0.3 close\n");
    Outcome o = runner(dir, "--script s.txt");
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.output, "ended 0.30\n");
    EXPECT_NE(o.errors.find("1 shot or dump of the script could not be written"), std::string::npos)
        << o.errors;

    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    writeScript("at 0.2 dump a.raw\nat 0.3 close\n");
    o = runner(dir, "--script - < s.txt > /dev/full");
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.errors.find("the run's output could not be written"), std::string::npos)
        << o.errors;
}

// A script with a table runs from it alone, in a folder of its own: the
// table where it runs is neither read nor written, and without a table line
// that one is used as before.
TEST(RunnerTable, AScriptsTableIsTheOneTheRunStartsWithAndNoOtherIsTouched) {
    const std::string dir = testsupport::makeTempDir("runner-table");
    testsupport::copyDataFiles(dir);
    const std::string mine = "JKL,1234,5,01-02-1990\r\n";
    std::ofstream(dir + "/KELPAR.SCR", std::ios::binary) << mine;
    const std::string end = "at 4 dump d.raw\nat 4.1 close\n";
    bool tableHere = true;
    auto screenWith = [&](const std::string& tableLine) {
        std::ofstream(dir + "/s.txt") << tableLine << end;
        const Outcome o = runner(dir, "--script s.txt");
        EXPECT_EQ(o.exitCode, 0) << tableLine << o.errors;
        if (tableHere) {
            EXPECT_EQ(testsupport::readFile(dir + "/KELPAR.SCR"), mine) << tableLine;
        }
        return testsupport::readFile(dir + "/d.raw");
    };
    const std::string firstRun = screenWith("table none\n");
    const std::string withMine = screenWith("table " + platform::base64Encode(mine) + "\n");
    const std::string here = screenWith("");
    EXPECT_FALSE(firstRun.empty());
    EXPECT_NE(firstRun, withMine);   // the directions of a first run
    EXPECT_EQ(withMine, here);
    fs::remove(dir + "/KELPAR.SCR");
    tableHere = false;
    EXPECT_EQ(screenWith("table none\n"), firstRun);
    EXPECT_FALSE(fs::exists(dir + "/KELPAR.SCR"));
    fs::remove_all(dir);
}

// The link of a recorded game: the page's address, #watch= and the script
// compressed with raw deflate in base64url, which gives the script back.
TEST_F(Runner, ShareMakesTheLinkThatHoldsTheScript) {
    const std::string text = "clock 11:00:00.00\ntable none\nat 1.5 key 13 28\nat 2 close\n";
    writeScript(text);
    const Outcome o = runner(dir, "--share s.txt 'https://example.org/kelpar/index.html#old'");
    ASSERT_EQ(o.exitCode, 0) << o.errors;
    const std::string start = "https://example.org/kelpar/index.html#watch=";
    ASSERT_EQ(o.output.substr(0, start.size()), start) << o.output;
    ASSERT_EQ(o.output.back(), '\n');
    const std::string code = o.output.substr(start.size(), o.output.size() - start.size() - 1);
    EXPECT_EQ(code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    // The packed link: its version byte, then the packed inputs deflated.
    std::string packed;
    ASSERT_TRUE(platform::base64Decode(code, packed, platform::Base64Alphabet::Url));
    ASSERT_FALSE(packed.empty());
    EXPECT_EQ(platform::filmFormatOf(uint8_t(packed[0])), platform::FilmFormat);
    z_stream stream{};
    ASSERT_EQ(inflateInit2(&stream, -15), Z_OK);
    std::string back(4096, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(packed.data() + 1);
    stream.avail_in = static_cast<uInt>(packed.size() - 1);
    stream.next_out = reinterpret_cast<Bytef*>(back.data());
    stream.avail_out = static_cast<uInt>(back.size());
    EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
    back.resize(stream.total_out);
    inflateEnd(&stream);
    std::string film, error;
    ASSERT_TRUE(platform::unpackFilm(platform::FilmFormat, back, film, error)) << error;
    EXPECT_EQ(film, "clock 11:00:00.00\ndate 01-15-1991\ntable none\nat 1.500000 key 13 28\n"
                    "at 2.000000 close\n");

    // A file that is no script, or a missing one, gives no link.
    writeScript("at 1 wiggle\n");
    for (const char* args : {"--share s.txt http://x/", "--share nowhere.txt http://x/",
                             "--share s.txt", "--share s.txt http://x/ more"}) {
        const Outcome bad = runner(dir, args);
        EXPECT_EQ(bad.exitCode, 2) << args;
        EXPECT_EQ(bad.output, "") << args;
    }
}

TEST_F(Runner, RefusesABadCommandLine) {
    for (const char* args : {"--bogus", "--script", "--limit", "--limit soon", "--limit -1",
                             "--script nowhere.txt", "--script .", "--tones no/such/folder/t.txt",
                             "extra"}) {
        const Outcome o = runner(dir, args);
        EXPECT_EQ(o.exitCode, 2) << args;
        EXPECT_EQ(o.output, "") << args;
        EXPECT_FALSE(o.errors.empty()) << args;
    }
}

}  // namespace
