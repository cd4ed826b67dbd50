// The script format of the headless runner: what each line becomes and
// how a bad line is reported.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "host/base64.h"
#include "host/script.h"
#include "host/script_writer.h"
#include "support/run_headless.h"

using namespace platform;

namespace {

// The thirteen lines of text hold one of each form a line may take, blank and comment lines among
// them. The checks then follow the order of the text, settings first and events after.
TEST(Script, ReadsEveryKindOfLine) {
    const std::string text =
        "# a comment\n"
        "\n"
        "   \t\n"
        "clock 23:59:58.75\n"
        "date 02-29-1992\n"
        "nomouse\n"
        "at 0 key 0 72\n"
        "at 0.5 move 639 349\n"
        "at 1.25 click 10 20\n"
        "at 1.25 click 11 21 right\n"
        "at 2 shot out/first shot.png  \n"
        "at 2 dump raw.bin\r\n"
        "at 3 close\n";
    Script s;
    std::string error;
    ASSERT_TRUE(parseScript(text, s, error)) << error;
    EXPECT_EQ(s.clock.hour, 23);
    EXPECT_EQ(s.clock.minute, 59);
    EXPECT_EQ(s.clock.second, 58);
    EXPECT_EQ(s.clock.hundredth, 75);
    // Dates are written month first. 1992 is a leap year, so the 29th of February stands; the same
    // day in 1991 is refused among the bad lines below.
    EXPECT_EQ(s.clock.month, 2);
    EXPECT_EQ(s.clock.day, 29);
    EXPECT_EQ(s.clock.year, 1992);
    EXPECT_FALSE(s.mouse);
    // Each of the seven 'at' lines makes one event here. A wrong count has to end the test,
    // because the checks below index the vector without looking at its size.
    ASSERT_EQ(s.events.size(), 7u);

    EXPECT_EQ(s.events[0].kind, EventKind::Key);
    EXPECT_EQ(s.events[0].scan, 72);
    EXPECT_EQ(s.events[0].line, 7);
    EXPECT_EQ(s.events[1].kind, EventKind::Move);
    // Script times are decimal seconds, kept as whole microseconds: 0.5 becomes 500000.
    EXPECT_EQ(s.events[1].atMicros, 500000);
    // 639 and 349 are the last column and row allowed; 640 and 350 are refused among the bad
    // lines.
    EXPECT_EQ(s.events[1].x, 639);
    EXPECT_EQ(s.events[1].y, 349);
    EXPECT_EQ(s.events[2].kind, EventKind::Click);
    EXPECT_EQ(s.events[2].atMicros, 1250000);
    // A click that names no button is a left one.
    EXPECT_EQ(s.events[2].button, platform::MouseButton::Left);
    EXPECT_EQ(s.events[3].button, platform::MouseButton::Right);
    EXPECT_EQ(s.events[4].kind, EventKind::Shot);
    // A file name runs to the end of its line, so the space inside it stays while the two spaces
    // after it are dropped.
    EXPECT_EQ(s.events[4].file, "out/first shot.png");
    EXPECT_EQ(s.events[5].kind, EventKind::Dump);
    // The carriage return of a line ending in \r\n must not become part of the name.
    EXPECT_EQ(s.events[5].file, "raw.bin");
    EXPECT_EQ(s.events[6].kind, EventKind::Close);
}

// An empty script is a valid one: parsing succeeds, leaves the defaults in place and makes no
// events.
TEST(Script, DefaultsAreTheMorningOfJanuaryFifteenthWithAMouse) {
    Script s;
    std::string error;
    ASSERT_TRUE(parseScript("", s, error));
    EXPECT_EQ(s.clock.hour, 10);
    EXPECT_EQ(s.clock.minute, 0);
    EXPECT_EQ(s.clock.month, 1);
    EXPECT_EQ(s.clock.day, 15);
    EXPECT_EQ(s.clock.year, 1991);
    EXPECT_TRUE(s.mouse);
    EXPECT_TRUE(s.events.empty());
}

// One type line becomes a key event for each printable character, all at the time of the line. The
// text has eight characters but makes seven events, as the tab has no printable form and is
// skipped.
TEST(Script, TypeGivesUsKeyboardKeysForThePrintableCharacters) {
    Script s;
    std::string error;
    ASSERT_TRUE(parseScript("at 1 type Ab 1!\tz~\n", s, error)) << error;
    // The scan code names the key and not the character, so '1' and '!' share 2 and differ only in
    // their ascii value.
    struct Want {
        int ascii, scan;
    } want[] = {{'A', 30}, {'b', 48}, {' ', 57}, {'1', 2}, {'!', 2}, {'z', 44}, {'~', 41}};
    ASSERT_EQ(s.events.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(s.events[i].ascii, want[i].ascii) << i;
        EXPECT_EQ(s.events[i].scan, want[i].scan) << i;
        EXPECT_EQ(s.events[i].atMicros, 1000000);
    }
    // One space after "type", the rest of the line is the text.
    ASSERT_TRUE(parseScript("at 1 type   x\n", s, error)) << error;
    // Of the three spaces after "type" the first is the separator, so two spaces and the x are
    // typed. The count is 3 and not 10 because parsing into a used Script replaces the events of
    // the parse before.
    ASSERT_EQ(s.events.size(), 3u);
    EXPECT_EQ(s.events[0].ascii, ' ');
}

// Both characters of a key give the same code, as '=' and '+' give 13. A character with no code in
// this table, such as tab or 0x7f, gives 0.
TEST(Script, UsScanCodesCoverTheMainBlock) {
    const struct {
        char c;
        int scan;
    } cases[] = {{'1', 2}, {'0', 11}, {'=', 13}, {'+', 13}, {'q', 16}, {'P', 25}, {']', 27},
                 {'a', 30}, {'L', 38}, {'\'', 40}, {'"', 40}, {'`', 41}, {'\\', 43}, {'|', 43},
                 {'z', 44}, {'M', 50}, {'/', 53}, {'?', 53}, {' ', 57}, {'\t', 0}, {'\x7f', 0}};
    for (const auto& c : cases) EXPECT_EQ(platform::usScanCode(c.c), c.scan) << c.c;
}

TEST(Script, CommentsMayFollowTheWordsOfALineButNotTheTextToType) {
    Script s;
    std::string error;
    ASSERT_TRUE(parseScript("nomouse # no driver\n"
                            "at 1 key 13 28   # Enter\n"
                            "at 1 shot a#b.png # the first shot\n"
                            "at 2 type x # y\n",
                            s, error))
        << error;
    EXPECT_FALSE(s.mouse);
    // One key, one shot and five typed characters: "x # y" is typed whole, so '#' is event 4 and
    // 'y' event 6. In the file name the '#' stays because no space stands before it.
    ASSERT_EQ(s.events.size(), 7u);
    EXPECT_EQ(s.events[1].file, "a#b.png");
    EXPECT_EQ(s.events[2].ascii, 'x');
    EXPECT_EQ(s.events[4].ascii, '#');
    EXPECT_EQ(s.events[6].ascii, 'y');
}

// Saying nothing, saying there is no table and giving an empty one all leave the bytes empty, so
// only the kind tells them apart. The last two cases show that the closing '=' signs may be left
// out.
TEST(Script, TableLinesSayWhatTableTheRunStartsWith) {
    const struct {
        const char* text;
        StartTable kind;
        // A std::string, because the expected bytes may begin with a zero. The length 4 is passed
        // for the same reason: built from the bare literal, the string would end before its first
        // byte.
        std::string bytes;
    } cases[] = {
        {"at 1 close\n", StartTable::Unsaid, ""},
        {"table none\n", StartTable::Missing, ""},
        {"table empty\n", StartTable::Given, ""},
        {"table QUJD\n", StartTable::Given, "ABC"},
        {"table AAEC/w==  # four bytes\n", StartTable::Given, std::string("\0\1\2\xff", 4)},
        {"table AAEC/w\n", StartTable::Given, std::string("\0\1\2\xff", 4)},
    };
    for (const auto& c : cases) {
        Script s;
        std::string error;
        ASSERT_TRUE(parseScript(c.text, s, error)) << c.text << error;
        EXPECT_EQ(s.table, c.kind) << c.text;
        EXPECT_EQ(s.tableBytes, c.bytes) << c.text;
    }
}

// The bytes grow by one after each round, so lengths 0 to 69 are tried and each remainder by
// three, which decides the padding, comes up many times.
TEST(Base64, RoundTripsEveryLengthInBothAlphabets) {
    std::string bytes;
    for (int n = 0; n < 70; ++n) {
        for (Base64Alphabet a : {Base64Alphabet::Standard, Base64Alphabet::Url}) {
            const std::string text = base64Encode(bytes, a);
            // Each alphabet is searched for a character that belongs only to the other one.
            EXPECT_EQ(text.find(a == Base64Alphabet::Url ? '+' : '-'), std::string::npos);
            std::string back;
            ASSERT_TRUE(base64Decode(text, back, a)) << n;
            EXPECT_EQ(back, bytes) << n;
        }
        // The cast keeps the low eight bits: 250 first, then 287 - 256 = 31, and so on, which
        // mixes high and low bytes.
        bytes += static_cast<char>(n * 37 + 250);
    }
    // The sixteen bits split into the values 62, 63 and 60. The first two are where the alphabets
    // differ, and the standard form alone is padded to four characters.
    EXPECT_EQ(base64Encode("\xfb\xff", Base64Alphabet::Standard), "+/8=");
    EXPECT_EQ(base64Encode("\xfb\xff", Base64Alphabet::Url), "-_8");
    std::string out;
    // QUI is the one good entry, unpadded but complete. QUJ and QR== fail because the bits left
    // over after their last whole byte are not zero: J is 9, or 001001, and its last two bits
    // belong to no byte.
    for (const char* bad : {"A", "AB=C", "A===", "QU*D", "QUI", "QUJ", "QR=="})
        EXPECT_EQ(base64Decode(bad, out), std::string(bad) == "QUI") << bad;
}

// Three runs record with no table file, with an empty one and with one of 5007 bytes, and each
// recording is parsed back to see what it says of the table.
TEST(ScriptWriter, ARecordingStartsWithTheTableOfItsGame) {
    const std::string dir = testing::TempDir();
    const std::string table = dir + "/table-at-start.scr", script = dir + "/recorded.txt";
    // Run 0 needs the table to be missing, and an earlier run that stopped halfway may have left
    // one.
    std::remove(table.c_str());
    // The line ending, the zero and the 0xff would show a table read as text or cut at its first
    // zero.
    const std::string bytes = std::string("row\r\n\0\xff", 7) + std::string(5000, 'x');
    for (int run = 0; run < 3; ++run) {
        if (run > 0) {   // an empty table, then a long one
            std::FILE* f = std::fopen(table.c_str(), "wb");
            if (run == 2) std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        std::string error;
        {
            // The writer lives in a block of its own, so that it is gone before the script is
            // opened for reading.
            ScriptWriter writer;
            ASSERT_TRUE(writer.open(script, WallClock{}, error, tableAtStart(table))) << error;
            writer.key(500000, 13, 28);
        }
        std::FILE* f = std::fopen(script.c_str(), "rb");
        // The buffer must hold the whole script: 4096 table bytes alone take 5464 base64
        // characters.
        std::string text(20000, '\0');
        text.resize(std::fread(text.data(), 1, text.size(), f));
        std::fclose(f);
        Script s;
        ASSERT_TRUE(parseScript(text, s, error)) << error;
        // Its first line after the comment names the program and version.
        EXPECT_EQ(text.substr(text.find('\n') + 1, madeByLine().size() + 1), madeByLine() + "\n");
        EXPECT_EQ(s.madeBy.program, "kelpar");
        EXPECT_EQ(s.madeBy.version, programVersion());
        EXPECT_EQ(otherMaker(s.madeBy), "");
        EXPECT_EQ(s.table, run == 0 ? StartTable::Missing : StartTable::Given) << run;
        // The program reads no more of a table than its first 4096 bytes.
        EXPECT_EQ(s.tableBytes, run == 2 ? bytes.substr(0, MaxTableBytes) : "") << run;
        ASSERT_EQ(s.events.size(), 1u);
    }
    std::remove(table.c_str());
    std::remove(script.c_str());
}

TEST(Script, MadeByNamesTheMakerAndAnotherVersionIsSaid) {
    Script s;
    std::string error;
    ASSERT_TRUE(parseScript("# made elsewhere\nmade-by kelpar 0.9.1\nclock 10:00:00.00\n"
                            "at 1 close\n",
                            s, error))
        << error;
    EXPECT_EQ(s.madeBy.program, "kelpar");
    EXPECT_EQ(s.madeBy.version, "0.9.1");
    // The replaying version comes from programVersion(), so this check holds when the version
    // changes, while 0.9.1 is fixed by the script above.
    EXPECT_EQ(otherMaker(s.madeBy), std::string("the recording was made by kelpar 0.9.1 and is "
                                                "replayed by kelpar ") +
                                        programVersion() +
                                        ": another version may play it differently");
    ASSERT_TRUE(parseScript("made-by other-game 2\n", s, error)) << error;
    EXPECT_NE(otherMaker(s.madeBy), "");
    // A script written by hand names no maker and is nobody's other version.
    ASSERT_TRUE(parseScript("at 1 close\n", s, error)) << error;
    // The Script still held other-game from the parse before, so this also shows that parsing
    // clears the maker.
    EXPECT_FALSE(s.madeBy.said());
    EXPECT_EQ(otherMaker(s.madeBy), "");
}

// A table that is there but cannot be read cannot be recorded exactly: the
// recording is refused, saying why, rather than made without its table.
TEST(ScriptWriter, ATableThatCannotBeReadIsNotRecorded) {
    const std::string dir = testsupport::makeTempDir("unreadable-table");
    const std::string table = dir + "/KELPAR.SCR", script = dir + "/recorded.txt";
    // A directory in the table's place exists but gives no bytes.
    std::filesystem::create_directory(table);   // no file to read
    std::string error;
    ScriptWriter writer;
    const TableAtStart start = tableAtStart(table);
    // Unsaid, not Missing: a table that cannot be read must not pass for one that is not there,
    // and open() refuses on this difference.
    EXPECT_EQ(start.kind, StartTable::Unsaid);
    EXPECT_FALSE(writer.open(script, WallClock{}, error, start));
    EXPECT_NE(error.find("cannot record the game: the top-ten table " + table), std::string::npos)
        << error;
    // The refusal leaves no script behind that could be taken for a recording.
    EXPECT_FALSE(std::filesystem::exists(script));
    std::filesystem::remove_all(dir);
}

// Both members are bare pointers, so a text that is built and not a literal needs an owner that
// outlives the tests. The long tables are therefore named constants of the file.
struct BadLine {
    const char* text;
    const char* error;   // the start of the expected message
};

// More than the 4096 bytes a table is read to: the bound is on the bytes
// (4097 and 4098 bytes take as many base64 characters as 4096 do).
const std::string tooLongTable = "table " + std::string(5468, 'A') + "\n";
// Base64 of 4096 bytes ends in two '=' signs, of 4097 in one and of 4098 in none, all 5464
// characters long. A limit on the text's length would let both through.
const std::string table4097 = "table " + base64Encode(std::string(4097, 'x')) + "\n";
const std::string table4098 = "table " + base64Encode(std::string(4098, 'x')) + "\n";

class BadScript : public testing::TestWithParam<BadLine> {};

// Only the start of the message is compared, over the length of the expected text. A shorter
// message fails the comparison as well.
TEST_P(BadScript, NamesTheLineAndTheProblem) {
    Script s;
    std::string error;
    EXPECT_FALSE(parseScript(GetParam().text, s, error));
    EXPECT_EQ(error.substr(0, std::string(GetParam().error).size()), GetParam().error)
        << "got: " << error;
}

// Many cases sit just past a limit (key 256, column 640, row 350, hour 24) or are one part short.
// A badly formed clock or date gets another message than a well formed one that is out of range.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadScript,
    testing::Values(
        BadLine{"at 2 key 13 28\n# fine\nat 1.5 key 13 28\n",
                "line 3: time 1.5 is earlier than the line before: "
                "the lines must come in time order"},
        BadLine{"jump 3\n", "line 1: unknown command 'jump'"},
        BadLine{"\nat 1 wiggle\n", "line 2: unknown event 'wiggle'"},
        BadLine{"at\n", "line 1: 'at' wants a time"},
        BadLine{"at -1 close\n", "line 1: 'at' wants a time"},
        BadLine{"at 1e3 close\n", "line 1: 'at' wants a time"},
        BadLine{"at 1\n", "line 1: 'at' wants an event"},
        BadLine{"at 1 key 256 0\n", "line 1: key wants"}, BadLine{"at 1 key 13\n", "line 1: key wants"},
        BadLine{"at 1 move 640 0\n", "line 1: a position is"},
        BadLine{"at 1 click 5 350\n", "line 1: a position is"},
        BadLine{"at 1 click 5 5 middle\n", "line 1: click button"},
        BadLine{"at 1 shot\n", "line 1: shot wants a file name"},
        BadLine{"at 1 dump   \n", "line 1: dump wants a file name"},
        BadLine{"at 1 type\n", "line 1: type has no printable"},
        BadLine{"at 1 close now\n", "line 1: unexpected 'now'"},
        BadLine{"nomouse please\n", "line 1: unexpected 'please'"},
        BadLine{"clock 10:00\n", "line 1: clock wants"},
        BadLine{"clock 24:00:00.00\n", "line 1: clock time out of range"},
        BadLine{"clock 10:00:00.5\n", "line 1: clock wants"},
        BadLine{"date 1-15-1991\n", "line 1: date wants"},
        BadLine{"date 02-29-1991\n", "line 1: no such date"},
        BadLine{"date 13-01-1991\n", "line 1: no such date"},
        BadLine{"table\n", "line 1: table wants"}, BadLine{"table QU*D\n", "line 1: table wants"},
        BadLine{"table QUJD more\n", "line 1: unexpected 'more'"},
        BadLine{tooLongTable.c_str(), "line 1: table wants"},
        BadLine{"made-by kelpar\n", "line 1: made-by wants the program and its version"},
        BadLine{"made-by kelpar 1.0 extra\n", "line 1: unexpected 'extra'"},
        BadLine{"made-by kel\x01par 1.0\n", "line 1: made-by wants"},
        BadLine{"at 1 close\nmade-by kelpar 1.0.0\n",
                "line 2: made-by must come before the first 'at' line"},
        BadLine{table4097.c_str(), "line 1: table wants"},
        BadLine{table4098.c_str(), "line 1: table wants"}));

}  // namespace

// Versions are compared part by part as numbers, so 1.10.0 is later than 1.0.0. Missing parts
// count as zero: 1.0 is no later, 2 is. A version that is no number is not newer, nor is another
// program's, while a number too large for 64 bits still is.
TEST(MadeBy, OnlyALaterVersionOfThisGameIsNewer) {
    const std::string mine = platform::programVersion();
    ASSERT_EQ(mine, "1.0.0");   // the table below is written for this version
    const struct {
        const char *program, *version;
        bool newer;
    } cases[] = {
        {"kelpar", "1.0.0", false}, {"kelpar", "1.0.1", true},   {"kelpar", "0.9.9", false},
        {"kelpar", "1.10.0", true}, {"kelpar", "2", true},       {"kelpar", "1.0", false},
        {"kelpar", "1.0.0.1", true}, {"kelpar", "beta", false}, {"other", "9.0.0", false},
        {"kelpar", "99999999999999999999", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::madeByNewer({c.program, c.version}), c.newer)
            << c.program << " " << c.version;
}
