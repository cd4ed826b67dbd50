// Whole games through kelpar-headless under faults a player's machine can
// have: the window closed at any moment of any screen, a data folder that
// cannot be written and a disk that is full when the table is saved.  The
// program must end normally and the top-ten table must stay whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_headless.h"
#include "support/tone_log.h"

namespace fs = std::filesystem;

namespace {

using testsupport::at;
using testsupport::nthTone;
using testsupport::readTones;
using testsupport::Tone;

std::string endedAt(double t) {
    char line[64];
    std::snprintf(line, sizeof line, "ended %.2f\n", t);
    return line;
}

// A first level sailed until the boat sinks, then the initials typed and
// entered (the table is saved), the table left, yes to play again, the next
// boat fact, and the quit dialog of the second countdown.  `prompt` is when
// the initials are asked for.
std::string wholeGame(const std::string& start, double prompt) {
    return start + at(prompt + 0.5, "type kjp") + at(prompt + 1, "key 13 28") +
           at(prompt + 3, "key 32 57") + at(prompt + 5, "key 121 21") +
           at(prompt + 8, "click 300 200") + at(prompt + 12, "key 27 1") +
           at(prompt + 12.5, "key 121 21");
}
double wholeGameEnd(double prompt) { return prompt + 12.5; }

// The script up to time t, then the window closed at t.
std::string closedAt(const std::string& script, double t) {
    std::istringstream in(script);
    std::string out, line;
    while (std::getline(in, line)) {
        double when = 0;
        if (std::sscanf(line.c_str(), "at %lf", &when) == 1 && when > t) break;
        out += line + "\n";
    }
    return out + at(t, "close");
}

// The whirlpool closing over the boat: its open-water tone.
constexpr int SwallowTone = 300;
constexpr double SwallowTicks = 0.4;

class Faults : public testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::makeTempDir("faults");
        testsupport::copyDataFiles(dir);
    }
    void TearDown() override {
        std::error_code error;
        fs::permissions(dir + "/game", fs::perms::owner_all, error);
        fs::remove_all(dir, error);
    }

    // When the initials are asked for after `start` (and the tones of that run).
    double promptAfter(const std::string& start, std::vector<Tone>* tones = nullptr) {
        testsupport::runHeadless(dir, start, "--tones tones.txt --limit 90");
        const std::vector<Tone> log = readTones(dir + "/tones.txt");
        if (tones) *tones = log;
        return nthTone(log, 400, 0.5, 2);   // the first is the table's
    }

    std::string dir;
};

// --- the window closed ----------------------------------------------------

TEST_F(Faults, TheWindowClosedAtAnyMomentEndsWithStatusZeroAndTheTableWhole) {
    // A first run (the directions), a level whose boat meets the whirlpool
    // before it sinks, the results, the table, the initials, the table saved,
    // play again, the next facts, the second countdown and the quit dialog.
    const std::string past = "at 3 key 27 1\nat 4 click 300 200\n";
    std::string start;
    double prompt = -1, swallowed = -1;
    for (const char* clock : {"15:44:33.00", "15:07:48.00"}) {
        fs::remove(dir + "/KELPAR.SCR");
        std::vector<Tone> tones;
        const std::string candidate = "clock " + std::string(clock) + "\n" + past;
        const double p = promptAfter(candidate, &tones);
        const double s = nthTone(tones, SwallowTone, SwallowTicks, 1);
        if (p > 0 && s > 0 && s < p) {
            start = candidate, prompt = p, swallowed = s;
            break;
        }
    }
    ASSERT_GT(prompt, 0) << "no start-up clock whose first boat meets the whirlpool";

    // The whole game, not closed: the default table made at start-up, then
    // the complete new one once the initials are entered.
    const std::string script = wholeGame(start, prompt);
    fs::remove(dir + "/KELPAR.SCR");
    auto whole = testsupport::runHeadless(dir, script, "--limit 120");
    ASSERT_EQ(whole.exitCode, 0);
    ASSERT_EQ(whole.output, endedAt(wholeGameEnd(prompt)));
    const std::string complete = testsupport::readFile(dir + "/KELPAR.SCR");
    fs::remove(dir + "/KELPAR.SCR");
    testsupport::runHeadless(dir, "at 2 close\n");
    const std::string fresh = testsupport::readFile(dir + "/KELPAR.SCR");
    ASSERT_EQ(fresh.size(), 210u);
    ASSERT_NE(complete, fresh);
    const double saved = prompt + 1;   // the Enter that ends the initials

    // Close times over the whole game, a few hundredths off a steady step so
    // that they fall at odd moments of waits, tones and animations, and
    // closer together while the boat spins in the whirlpool.
    std::vector<double> times;
    uint32_t jitter = 12345;
    for (double t = 0; t < wholeGameEnd(prompt) - 0.3; t += 0.3) {
        jitter = jitter * 1664525u + 1013904223u;
        times.push_back(t + (jitter >> 8) % 30 / 100.0);
    }
    for (double t = swallowed - 1.6; t < swallowed + 0.3; t += 0.11) times.push_back(t);

    for (double t : times) {
        SCOPED_TRACE("closed at " + std::to_string(t));
        fs::remove(dir + "/KELPAR.SCR");
        auto result = testsupport::runHeadless(dir, closedAt(script, t), "--limit 120");
        ASSERT_EQ(result.exitCode, 0) << result.errors;
        char shown[16];
        std::snprintf(shown, sizeof shown, "%.2f", t);
        ASSERT_EQ(result.output, endedAt(std::stod(shown)));
        const std::string table = testsupport::readFile(dir + "/KELPAR.SCR");
        if (t < saved - 0.01) {
            ASSERT_EQ(table, fresh);
        } else if (t > saved + 0.01) {
            ASSERT_EQ(table, complete);
        } else {
            ASSERT_TRUE(table == fresh || table == complete);
        }
        ASSERT_FALSE(fs::exists(dir + "/KELPAR.SCR.new"));
    }
}

// --- a folder that cannot be written, a full disk ------------------------------

// One way to make the game's folder refuse the table.  `setUp` and
// `afterwards` are shell commands run in the test's folder before and after
// the runner, which runs in its subfolder "game"; with `privateMounts` all
// three run in a mount namespace of their own, so that mounts made there
// vanish with it.
struct Means {
    std::string name;
    bool privateMounts;
    std::string setUp, afterwards;
    // The folder is seen as one the user cannot write, so the table lives in
    // the user's data folder instead; else the save itself fails.
    bool tableMoves = false;
};

struct MeansRun {
    bool available = false;   // the set-up worked
    int exitCode = -1;
    std::string output, errors;
};

// The folder "game" is there with the data files and the script; returns
// what the runner did, or not available when the means cannot be had here.
// `environment` (NAME=VALUE ...) is set for the runner alone.
MeansRun runUnder(const std::string& dir, const Means& means, const std::string& args,
                  const std::string& environment = "") {
    const std::string inner = "set -e; " + means.setUp +
                              "; set +e; cd game && env " + environment + " '" KELPAR_BUILD_DIR
                              "/kelpar-headless' " + args +
                              " 2>../stderr.txt; rc=$?; cd ..; " +
                              (means.afterwards.empty() ? "true" : means.afterwards) +
                              "; exit $rc";
    const std::string shell = "sh -c '" + inner + "' 2>/dev/null";
    // The runner has this test's scratch home (support/scratch_home.h): a
    // folder the game cannot write sends the table there.
    const std::string command = "cd '" + dir + "' && " +
                                (means.privateMounts ? "unshare -rm " : "") + shell;
    MeansRun run;
    if (means.privateMounts && std::system("unshare -rm true 2>/dev/null") != 0) return run;
    std::ofstream(dir + "/stderr.txt").close();
    const testsupport::RunResult result = testsupport::runShell(command);
    run.output = result.output;
    run.exitCode = result.exitCode;
    run.errors = testsupport::readFile(dir + "/stderr.txt");
    // A set-up that failed never started the runner: it printed nothing.
    run.available = !run.output.empty();
    return run;
}

// A read-only folder: read-only mounted over itself; without rights to
// mount, the folder's write permission taken away (no barrier for root).
// Either way the table moves to the user's data folder.  Failing both, the
// name of the table's lock taken by a folder, which refuses the save in the
// game's own folder.
const std::vector<Means> readOnlyMeans = {
    {"read-only mount", true, "mount --bind game game && mount -o remount,bind,ro game", "", true},
    {"no write permission", false,
     "chmod a-w game; if touch game/probe 2>/dev/null; then rm game/probe; chmod u+w game; "
     "exit 97; fi",
     "chmod u+w game", true},
    {"folder in the lock's name", false, "rm -f game/KELPAR.SCR.lock; mkdir game/KELPAR.SCR.lock", "rmdir game/KELPAR.SCR.lock"},
};

// A full disk: a small memory file system filled up before the game starts.
const std::vector<Means> fullDiskMeans = {
    {"full tmpfs", true,
     "mkdir data && cp game/* data/ && mount -t tmpfs -o size=512k tmpfs game && cp data/* game/ "
     "&& (dd if=/dev/zero of=game/filler bs=4k count=256 2>/dev/null; true) && ! echo x >> game/filler",
     "head -c 65536 game/KELPAR.SCR > after.SCR; ls -a game > after.ls"},
};

// The user's data folder of this test's scratch home.
std::string userScoreFolder() { return std::string(std::getenv("XDG_DATA_HOME")) + "/kelpar"; }

class UnwritableFolder : public Faults {
protected:
    void SetUp() override {
        Faults::SetUp();
        fs::create_directory(game());
        testsupport::copyDataFiles(game());
        // The table an earlier run made.
        testsupport::runHeadless(game(), "at 2 close\n");
        const std::string start = "at 3 click 300 200\n";
        prompt = promptAfterIn(start);
        script = wholeGame(start, prompt);
        std::ofstream(game() + "/script.txt") << script;
        before = testsupport::readFile(game() + "/KELPAR.SCR");
        ASSERT_EQ(before.size(), 210u);
        for (const char* scratch : {"tones.txt", "stderr.txt"}) fs::remove(game() + "/" + scratch);
    }
    std::string game() const { return dir + "/game"; }
    double promptAfterIn(const std::string& start) {
        testsupport::runHeadless(game(), start, "--tones tones.txt --limit 90");
        return nthTone(readTones(game() + "/tones.txt"), 400, 0.5, 2);
    }

    // The game, its table refused at the save (which standard error tells
    // once) or kept in the user's folder, plays on to the end.
    void expectTheGameEndsNormally(const MeansRun& run, bool saveFails) {
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(run.output, endedAt(wholeGameEnd(prompt)));
        if (saveFails) {
            EXPECT_NE(run.errors.find("KELPAR.SCR could not be saved"), std::string::npos)
                << run.errors;
            EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
        } else {
            EXPECT_EQ(run.errors, "");
        }
    }

    double prompt = -1;
    std::string script, before;
};

TEST_F(UnwritableFolder, AReadOnlyFolderKeepsTheOldTableAndTheGamePlaysOn) {
    ASSERT_GT(prompt, 0);
    int tried = 0;
    for (const Means& means : readOnlyMeans) {
        SCOPED_TRACE(means.name);
        // The player's own table, where the game keeps it for such a folder.
        const std::string user = userScoreFolder() + "/KELPAR.SCR";
        fs::remove_all(userScoreFolder());
        if (means.tableMoves) {
            fs::create_directories(userScoreFolder());
            std::ofstream(user, std::ios::binary) << before;
        }
        const MeansRun run = runUnder(dir, means, "--script script.txt --limit 120");
        if (!run.available) continue;
        ++tried;
        std::printf("[ means    ] %s\n", means.name.c_str());
        expectTheGameEndsNormally(run, !means.tableMoves);
        EXPECT_EQ(testsupport::readFile(game() + "/KELPAR.SCR"), before);
        if (means.tableMoves) {
            // The new entry is kept in the player's table.
            EXPECT_NE(testsupport::readFile(user), before);
        }
        for (const auto& entry : fs::directory_iterator(game()))
            EXPECT_NE(entry.path().filename().string().rfind("KELPAR.SCR.new", 0), 0u)
                << entry.path();

        // No user's folder can be made either: the table stays in the game's
        // folder, which refuses the entry, and the game plays on.
        if (means.tableMoves) {
            const MeansRun stuck = runUnder(dir, means, "--script script.txt --limit 120",
                                            "XDG_DATA_HOME=/proc/kelpar-nowhere HOME=/proc/kelpar-nowhere");
            expectTheGameEndsNormally(stuck, true);
            EXPECT_EQ(testsupport::readFile(game() + "/KELPAR.SCR"), before);
        }

        // A first run in such a folder: no table can be made there; the game
        // starts all the same (the table it shows is the default one), and
        // makes the player's own table when it may.
        fs::rename(game() + "/KELPAR.SCR", dir + "/kept.SCR");
        fs::remove_all(userScoreFolder());
        const MeansRun first = runUnder(dir, means, "--script script.txt --limit 120");
        EXPECT_FALSE(fs::exists(game() + "/KELPAR.SCR"));
        EXPECT_EQ(fs::exists(user), means.tableMoves);
        // A first run with a table of its own starts with the directions,
        // which this script does not leave.
        EXPECT_EQ(first.exitCode, means.tableMoves ? 3 : 0) << first.errors;
        EXPECT_EQ(first.output.rfind(means.tableMoves ? "limit " : "ended ", 0), 0u) << first.output;
        fs::rename(dir + "/kept.SCR", game() + "/KELPAR.SCR");
    }
    if (tried == 0) GTEST_SKIP() << "no way to make a folder read-only here";
}

TEST_F(UnwritableFolder, AFullDiskKeepsTheOldTableAndTheGamePlaysOn) {
    ASSERT_GT(prompt, 0);
    int tried = 0;
    for (const Means& means : fullDiskMeans) {
        SCOPED_TRACE(means.name);
        fs::remove(dir + "/after.SCR");
        fs::remove(dir + "/after.ls");
        const MeansRun run = runUnder(dir, means, "--script script.txt --limit 120");
        if (!run.available) continue;
        ++tried;
        std::printf("[ means    ] %s\n", means.name.c_str());
        expectTheGameEndsNormally(run, true);
        EXPECT_EQ(testsupport::readFile(dir + "/after.SCR"), before);
        // The scratch file went with the failed save.
        EXPECT_EQ(testsupport::readFile(dir + "/after.ls").find("KELPAR.SCR.new"),
                  std::string::npos);
    }
    if (tried == 0) GTEST_SKIP() << "no way to fill a disk here";
}

}  // namespace
