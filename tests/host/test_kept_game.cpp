// The kept game's recording: what the keeper writes and when, how a kept
// file is read back, and what becomes of one that is damaged or foreign.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/kept_game.h"
#include "host/script.h"
#include "host/script_writer.h"
#include "support/run_headless.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A store in memory that says what was done to it.
struct MemoryStore : KeptStore {
    std::string text;
    bool held = false;
    int replaces = 0, syncs = 0;
    bool failAppend = false;
    bool replace(const std::string& whole, std::string&) override {
        text = whole;
        held = true;
        ++replaces;
        return true;
    }
    bool append(const std::string& lines, std::string& reason) override {
        if (failAppend) {
            reason = "the disk is full";
            return false;
        }
        text += lines;
        return true;
    }
    void sync() override { ++syncs; }
    void drop() override {
        text.clear();
        held = false;
    }
};

std::string header() { return scriptHeader(WallClock{}, TableAtStart{StartTable::Missing, "", ""}); }

TEST(KeptGame, TheStoreHoldsTheSessionOnlyWhileAGameIsPlayed) {
    MemoryStore store;
    KeptGame keeper(store);
    keeper.begin(WallClock{}, TableAtStart{StartTable::Missing, "", ""});
    keeper.writer().key(1'500'000, 13, 28);
    keeper.stepEnded(1'500'000);
    // Before a game begins (the title, the directions) nothing is stored.
    EXPECT_FALSE(store.held);

    keeper.gameBegins();
    ASSERT_TRUE(store.held);
    EXPECT_EQ(store.text.rfind(header(), 0), 0u) << store.text;
    EXPECT_NE(store.text.find("at 1.500000 key 13 28\n"), std::string::npos) << store.text;
    // Each input is in the store as it is taken; the time reached at least
    // once a second, and the store made to last with it.
    keeper.writer().click(2'000'000, 300, 100, MouseButton::Left);
    EXPECT_NE(store.text.find("at 2.000000 click 300 100 left\n"), std::string::npos);
    const int syncsBefore = store.syncs;
    keeper.stepEnded(2'400'000);
    EXPECT_EQ(store.text.find("# reached 2.400000"), std::string::npos);
    keeper.stepEnded(2'504'000);
    EXPECT_NE(store.text.find("# reached 2.504000\n"), std::string::npos) << store.text;
    EXPECT_EQ(store.syncs, syncsBefore + 1);

    // Over: dropped; a new game after it is kept afresh, the games before it
    // included (a replay goes through them).
    keeper.gameOver();
    EXPECT_FALSE(store.held);
    keeper.writer().key(9'000'000, 89, 21);
    keeper.gameBegins();
    ASSERT_TRUE(store.held);
    EXPECT_EQ(store.text, keeper.sessionText());
    EXPECT_NE(store.text.find("at 2.000000 click"), std::string::npos);
    EXPECT_NE(store.text.find("at 9.000000 key 89 21\n"), std::string::npos);

    // What the keeper writes reads back as a game to bring back.
    const KeptRecording kept = parseKeptGame(store.text);
    ASSERT_EQ(kept.kind, KeptRecording::Kind::Resume) << kept.reason;
    EXPECT_FALSE(kept.cut);
    EXPECT_EQ(kept.reachedMicros, 9'000'000);
    EXPECT_EQ(kept.script.events.size(), 3u);
    EXPECT_EQ(kept.script.table, StartTable::Missing);
}

TEST(KeptGame, AStoreThatFailsStopsTheKeepingAndSaysSoOnce) {
    MemoryStore store;
    KeptGame keeper(store);
    keeper.begin(WallClock{}, {});
    keeper.gameBegins();
    store.failAppend = true;
    keeper.writer().key(1'000'000, 13, 28);
    EXPECT_FALSE(keeper.keeping());
    EXPECT_FALSE(store.held);   // no game that stops short comes back
    EXPECT_EQ(keeper.takeProblem(), "the disk is full");
    EXPECT_EQ(keeper.takeProblem(), "");
    keeper.writer().key(2'000'000, 13, 28);
    keeper.gameBegins();
    EXPECT_FALSE(store.held);
}

TEST(KeptGame, AResumedSessionGoesOnFromTheEndOfItsRecording) {
    MemoryStore store;
    const std::string text = header() + "at 1.000000 key 13 28\n# reached 4.000000\n";
    KeptGame keeper(store);
    keeper.resume(text, 4'000'000);
    EXPECT_EQ(store.text, text);
    keeper.writer().click(4'004'000, 5, 6, MouseButton::Right);
    keeper.stepEnded(4'500'000);   // the mark comes a second after the last one
    EXPECT_EQ(store.text, text + "at 4.004000 click 5 6 right\n");
    keeper.stepEnded(5'000'000);
    EXPECT_EQ(store.text, text + "at 4.004000 click 5 6 right\n# reached 5.000000\n");
}

struct Damage {
    const char* name;
    std::string text;
    KeptRecording::Kind kind;
    int64_t reached;     // Resume: the time it comes back to
    size_t events;       // Resume: the inputs it replays
    const char* reason;  // SetAside: the start of the reason
};

class KeptText : public testing::TestWithParam<Damage> {};

TEST_P(KeptText, ResumesFromTheLastWholeLineOrIsSetAside) {
    const Damage& d = GetParam();
    const KeptRecording kept = parseKeptGame(d.text);
    ASSERT_EQ(kept.kind, d.kind) << d.name << ": " << kept.reason;
    if (d.kind == KeptRecording::Kind::Resume) {
        EXPECT_EQ(kept.reachedMicros, d.reached) << d.name;
        EXPECT_EQ(kept.script.events.size(), d.events) << d.name;
        // What is kept again is its whole lines that read, and reads the same.
        EXPECT_EQ(d.text.rfind(kept.text, 0), 0u) << d.name;
        EXPECT_EQ(kept.cut, kept.text != d.text) << d.name;
        EXPECT_EQ(parseKeptGame(kept.text).script.events.size(), d.events) << d.name;
    } else if (d.kind == KeptRecording::Kind::SetAside) {
        EXPECT_EQ(kept.reason.rfind(d.reason, 0), 0u) << d.name << ": " << kept.reason;
    }
}

const std::string two = "at 1.000000 key 13 28\nat 2.500000 click 10 20 left\n";

INSTANTIATE_TEST_SUITE_P(
    Files, KeptText,
    testing::Values(
        Damage{"whole", header() + two + "# reached 3.000000\n", KeptRecording::Kind::Resume,
               3'000'000, 2, ""},
        Damage{"a line cut in the middle", header() + two + "at 3.100000 cli",
               KeptRecording::Kind::Resume, 2'500'000, 2, ""},
        Damage{"a mark cut in the middle", header() + two + "# reached 3.0",
               KeptRecording::Kind::Resume, 2'500'000, 2, ""},
        Damage{"a bad line and what follows", header() + two + "at 3 wiggle\nat 4 key 13 28\n",
               KeptRecording::Kind::Resume, 2'500'000, 2, ""},
        Damage{"a line out of time order", header() + two + "at 1 key 13 28\n",
               KeptRecording::Kind::Resume, 2'500'000, 2, ""},
        Damage{"bytes of nothing", header() + two + std::string("\0\0\0\n", 4),
               KeptRecording::Kind::Resume, 2'500'000, 2, ""},
        Damage{"a shot or a close is no input", header() + two + "at 3 shot x.png\nat 4 close\n",
               KeptRecording::Kind::Resume, 2'500'000, 2, ""},
        Damage{"nothing but its header", header(), KeptRecording::Kind::Resume, 0, 0, ""},
        Damage{"empty", "", KeptRecording::Kind::None, 0, 0, ""},
        Damage{"another version",
               "made-by kelpar 0.0.1\nclock 10:00:00.00\ndate 01-15-1991\n" + two,
               KeptRecording::Kind::SetAside, 0, 0, "it was made by kelpar 0.0.1, and this is"},
        Damage{"no version at all", "clock 10:00:00.00\ndate 01-15-1991\n" + two,
               KeptRecording::Kind::SetAside, 0, 0, "it is no recording"},
        Damage{"cut in its header", header().substr(0, header().find("clock") + 8),
               KeptRecording::Kind::SetAside, 0, 0, "it is damaged before its first input"},
        Damage{"an input before its clock", madeByLine() + "\nat 1 key 13 28\n",
               KeptRecording::Kind::SetAside, 0, 0, "it is damaged"},
        Damage{"no text at all", std::string(300, '\x7f'), KeptRecording::Kind::SetAside, 0, 0,
               "it is no recording"}),
    [](const testing::TestParamInfo<Damage>& info) {
        std::string name;
        for (const char c : std::string(info.param.name)) name += std::isalnum(c) ? c : '_';
        return name;
    });

class KeptFileOnDisk : public testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::makeTempDir("kept");
        path = dir + "/" + KeptGameName;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string dir, path;
};

// Never waited on, never followed, never read past the limit: each is set
// aside, and a file moved aside makes room for the next game.
TEST_F(KeptFileOnDisk, ALinkAFifoAFolderOrATooLargeFileIsSetAside) {
    std::ofstream(dir + "/target") << header() << two;
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* reason;
    };
    const Case cases[] = {
        {"link", [&] { fs::create_symlink(dir + "/target", path); }, "it is a link"},
        {"fifo", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "it is no regular file"},
        {"folder", [&] { fs::create_directory(path); }, "it is a folder"},
        {"too large",
         [&] {
             std::ofstream(path) << header() << two;
             fs::resize_file(path, MaxKeptBytes + 1);
         },
         "it is larger than 16 MiB"},
    };
    for (const Case& c : cases) {
        c.make();
        const KeptRecording kept = readKeptGame(path);
        EXPECT_EQ(kept.kind, KeptRecording::Kind::SetAside) << c.name;
        EXPECT_EQ(kept.reason, c.reason) << c.name;
        std::string reason;
        fs::remove_all(path + ".old");
        EXPECT_TRUE(setKeptGameAside(path, reason)) << c.name << reason;
        EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << c.name;
        EXPECT_TRUE(fs::exists(fs::symlink_status(path + ".old"))) << c.name;
        EXPECT_EQ(readKeptGame(path).kind, KeptRecording::Kind::None) << c.name;
    }
    // The link was moved, not what it points to.
    EXPECT_EQ(testsupport::readFile(dir + "/target"), header() + two);
}

TEST_F(KeptFileOnDisk, TheFileIsWrittenWholeAppendedToAndDropped) {
    KeptFile file(path);
    KeptGame keeper(file);
    keeper.begin(WallClock{}, TableAtStart{StartTable::Given, "AB", ""});
    keeper.writer().key(1'000'000, 13, 28);
    EXPECT_FALSE(fs::exists(path));
    keeper.gameBegins();
    keeper.writer().key(2'000'000, 27, 1);
    keeper.stepEnded(2'000'000);
    // A file read while the game goes (as after a kill) holds every line.
    KeptRecording kept = readKeptGame(path);
    ASSERT_EQ(kept.kind, KeptRecording::Kind::Resume) << kept.reason;
    EXPECT_EQ(kept.reachedMicros, 2'000'000);
    EXPECT_EQ(kept.script.tableBytes, "AB");
    EXPECT_EQ(testsupport::readFile(path), keeper.sessionText());

    // Brought back with a cut line: the file is its whole lines again, and
    // goes on from there.
    { std::ofstream(path, std::ios::app) << "at 2.1 cl"; }
    kept = readKeptGame(path);
    ASSERT_TRUE(kept.cut);
    KeptFile again(path);
    KeptGame resumed(again);
    resumed.resume(kept.text, kept.reachedMicros);
    resumed.writer().key(2'200'000, 13, 28);
    EXPECT_EQ(testsupport::readFile(path), kept.text + "at 2.200000 key 13 28\n");
    resumed.gameOver();
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(KeptFileOnDisk, OneKeeperAtATime) {
    auto first = std::make_unique<KeeperLock>(path);
    ASSERT_TRUE(first->held()) << first->reason();
    {
        KeeperLock second(path);
        EXPECT_FALSE(second.held());
        EXPECT_TRUE(second.heldByAnother()) << second.reason();
    }
    first.reset();
    KeeperLock third(path);
    EXPECT_TRUE(third.held()) << third.reason();
    // A lock file that is a link is not followed.
    fs::remove(path + ".lock");
    fs::create_symlink(dir + "/elsewhere", path + ".lock");
    KeeperLock linked(path);
    EXPECT_FALSE(linked.held());
    EXPECT_FALSE(linked.heldByAnother());
    EXPECT_FALSE(fs::exists(dir + "/elsewhere"));
}

TEST(KeptGameFolder, IsTheStateFolderOfTheUser) {
    EXPECT_EQ(keptGameFolder("/x/state", "/home/p"), "/x/state/kelpar");
    EXPECT_EQ(keptGameFolder("relative", "/home/p"), "/home/p/.local/state/kelpar");
    EXPECT_EQ(keptGameFolder(nullptr, "/home/p"), "/home/p/.local/state/kelpar");
    EXPECT_EQ(keptGameFolder("", ""), "");
    EXPECT_EQ(keptGameFolder(nullptr, nullptr), "");
}

}  // namespace
