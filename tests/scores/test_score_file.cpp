// The score file: scrambling, the default file, forgiving loads and safe saves.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/files_seam.h"
#include "scores/score_file.h"
#include "state/state.h"
#include "support/run_headless.h"
#include "support/unprivileged.h"

namespace fs = std::filesystem;
using scores::scoreTable;

namespace {

// Exercises the top-ten table on real files, each fixture test in a fresh temporary folder that
// becomes the current one. The usual path is to create the file, load it into the global
// scoreTable, change rows there, save, and compare the bytes on disk and the rows read back.
// Expected files are built line by line from plain fields, so the layout and the scrambling are
// checked together. The table, the current folder and the failing file step are shared by the
// whole process, so SetUp and TearDown must put them back.
const std::vector<std::string> defaultRow = {"---", "0", "--", "__-__-____"};

// Works on its own copy and returns it. Scrambling twice gives the plain text again, so the same
// call would also unscramble.
std::string scrambled(std::string text) {
    scores::scrambleText(text, scores::scoreKey);
    return text;
}

// One file line from plain fields, scrambled and joined as the game writes it.
std::string line(const std::vector<std::string>& fields, const std::string& end = "\r\n") {
    std::string out;
    // The key starts again for each field and the commas stay plain. Scrambled ASCII has its top
    // bit set, so a comma inside a field cannot be taken for a separator.
    for (size_t i = 0; i < fields.size(); ++i) out += (i ? "," : "") + scrambled(fields[i]);
    return out + end;
}

// The table is four parallel arrays, so a row is gathered from the same index in each. Rows 1 to
// 10 are the ones in the file; 0, 11 and 12 exist in memory alone.
std::vector<std::string> row(int r) {
    return {scoreTable.hiName[r], scoreTable.hiScore[r], scoreTable.hiLevel[r],
            scoreTable.hiDate[r]};
}

void writeFile(const std::string& name, const std::string& contents) {
    // Binary mode keeps the line ends as given. The stream is a temporary, closed at the end of
    // the statement, so the contents are on file before the next call reads them.
    std::ofstream(name, std::ios::binary) << contents;
}

// The files of the current folder besides the table and its lock: the
// scratch files a save left.
std::vector<std::string> leftovers() {
    std::vector<std::string> names;
    // The folder is listed in no particular order, so the result is compared with no names or with
    // one; more would need sorting.
    for (const auto& entry : fs::directory_iterator("."))
        if (entry.path().filename() != "KELPAR.SCR" && entry.path().filename() != "KELPAR.SCR.lock")
            names.push_back(entry.path().filename().string());
    return names;
}
const std::vector<std::string> none;

class ScoreFile : public ::testing::Test {
protected:
    void SetUp() override {
        oldDir = fs::current_path();
        dir = testsupport::makeTempDir("scores");
        ASSERT_FALSE(dir.empty());
        fs::current_path(dir);
        scores::setScoreFolder("");
        scoreTable = {};
    }
    void TearDown() override {
        platform::seam::failingFileStep = platform::seam::FileStep::None;
        platform::seam::scratchNameAt = nullptr;
        platform::seam::beforeLock = nullptr;
        fs::current_path(oldDir);
        std::error_code error;
        fs::permissions(dir, fs::perms::owner_all, error);
        fs::remove_all(dir, error);
    }
    void expectDefaultRowsFrom(int first) {
        for (int r = first; r <= 10; ++r) EXPECT_EQ(row(r), defaultRow) << "row " << r;
    }
    void expectUnusedRowsEmpty() {
        for (int r : {0, 11, 12}) EXPECT_EQ(row(r), std::vector<std::string>(4)) << "row " << r;
    }
    fs::path oldDir;
    std::string dir;
};

TEST(ScrambleText, IsItsOwnInverseAndAlwaysSetsTheTopBit) {
    // The check below uses i % 7, so another key length has to stop the test here.
    ASSERT_EQ(scores::scoreKey.size(), 7u);
    // Capital letters lie below 128, as ASCII text does. The XOR of the two therefore keeps the
    // top bit clear, and the 0x80 sets it.
    for (char c : scores::scoreKey) EXPECT_TRUE(c >= 'A' && c <= 'Z');

    std::string plain;
    for (int c = 0; c < 128; ++c) plain += char(c);   // every ASCII byte at every key offset
    plain += plain.substr(0, 13);
    std::string text = plain;
    scores::scrambleText(text, scores::scoreKey);
    ASSERT_EQ(text.size(), plain.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // The cast is needed because char may be signed, and a byte with its top bit set would
        // then compare as negative.
        EXPECT_GE(static_cast<unsigned char>(text[i]), 128) << "byte " << i;
        EXPECT_EQ(static_cast<unsigned char>(text[i]),
                  static_cast<unsigned char>(plain[i] ^ scores::scoreKey[i % 7] ^ 0x80));
    }
    // The same XOR a second time cancels both the key and the 0x80.
    scores::scrambleText(text, scores::scoreKey);
    EXPECT_EQ(text, plain);
}

// An empty key offers no byte to combine with, so the text must come back unchanged, without even
// its top bits set.
TEST(ScrambleText, EmptyTextOrEmptyKeyLeavesTheTextAlone) {
    std::string empty;
    scores::scrambleText(empty, scores::scoreKey);
    EXPECT_EQ(empty, "");
    std::string text = "AB-12";
    scores::scrambleText(text, "");
    EXPECT_EQ(text, "AB-12");
}

TEST(UpperCaseAscii, ChangesOnlyTheLowerCaseLetters) {
    std::string all;
    for (int c = 0; c < 256; ++c) all += char(c);
    std::string upper = all;
    scores::upperCaseAscii(upper);
    for (int c = 0; c < 256; ++c) {
        // The lower case letters lie 32 above the capitals: 97 becomes 65. Bytes from 128 up stay
        // as they are, whatever the locale.
        const int expected = (c >= 'a' && c <= 'z') ? c - 32 : c;
        EXPECT_EQ(static_cast<unsigned char>(upper[c]), expected) << "byte " << c;
    }
    std::string empty;
    scores::upperCaseAscii(empty);
    EXPECT_EQ(empty, "");
}

TEST_F(ScoreFile, AMissingFileIsCreatedWithTenDefaultRows) {
    // True means that a new file was made, which stands for a first run.
    EXPECT_TRUE(scores::createScoreFile());

    std::string expected;
    for (int r = 0; r < 10; ++r) expected += line(defaultRow);
    const std::string contents = testsupport::readFile("KELPAR.SCR");
    // One default line is 3 + 1 + 2 + 10 bytes of fields, 3 commas and 2 for the line end: 21, and
    // ten lines make 210. Later tests cut the file at multiples of 21.
    EXPECT_EQ(contents.size(), 210u);
    EXPECT_EQ(contents, expected);
    EXPECT_EQ(leftovers(), none);

    // Stale text in rows the file does not fill shows that loading clears them too.
    scoreTable.hiName[0] = scoreTable.hiDate[12] = "stale";
    scores::loadScores();
    expectDefaultRowsFrom(1);
    expectUnusedRowsEmpty();
}

// A table that could not be written is no first run: the lock's place is
// taken by a folder, so even a user who may write anywhere fails.
TEST_F(ScoreFile, ACreationThatCannotWriteReportsNoNewFile) {
    // The folder has something in it, so it can be neither replaced nor removed as an empty one
    // could.
    fs::create_directories("KELPAR.SCR.lock/inside");
    EXPECT_FALSE(scores::createScoreFile());
    EXPECT_FALSE(fs::exists("KELPAR.SCR"));
}

TEST_F(ScoreFile, AnExistingFileOrFolderIsLeftAlone) {
    writeFile("KELPAR.SCR", "not a table");
    EXPECT_FALSE(scores::createScoreFile());
    EXPECT_EQ(testsupport::readFile("KELPAR.SCR"), "not a table");

    // A folder of that name cannot be read as a table but is no missing file
    // either; it is neither replaced nor counted as a first run.
    fs::remove("KELPAR.SCR");
    fs::create_directory("KELPAR.SCR");
    EXPECT_FALSE(scores::createScoreFile());
    EXPECT_TRUE(fs::is_directory("KELPAR.SCR"));
    // False reports that no table was read, yet the rows are filled with defaults so that there is
    // something to show.
    EXPECT_FALSE(scores::loadScores());
    expectDefaultRowsFrom(1);
}

TEST_F(ScoreFile, EqualTextsScrambleAlikeInEveryField) {
    scores::createScoreFile();
    scores::loadScores();
    scoreTable.hiName[1] = "AB-";
    scoreTable.hiDate[1] = "AB-";
    scoreTable.hiLevel[1] = "AB";
    ASSERT_TRUE(scores::saveScores());
    // The first 12 bytes hold the name at 0 to 2, the score at 4, the level at 6 and 7 and the
    // date at 9 to 11, with commas at 3, 5 and 8. A key running on across fields would scramble
    // the two "AB-" texts differently.
    const std::string first = testsupport::readFile("KELPAR.SCR").substr(0, 12);
    // name "AB-", score "0", level "AB", date "AB-": the key restarts in every field.
    EXPECT_EQ(first.substr(9, 3), first.substr(0, 3));
    EXPECT_EQ(first.substr(6, 2), first.substr(0, 2));
    EXPECT_EQ(first[3], ',');
    EXPECT_EQ(first[5], ',');
    EXPECT_EQ(first[8], ',');
}

// Damaged or unusual files: every row 1..10 still gets four usable fields.
TEST_F(ScoreFile, DamagedFilesLoadAsTenRowsWithDefaultsWhereNeeded) {
    const std::vector<std::string> a = {"ABC", " 1200", " 7", "05-17-1990"};
    const std::vector<std::string> b = {"???", " 96", " 2", "12-01-1991"};
    std::string ten;
    for (int r = 0; r < 10; ++r) ten += line(r % 2 ? b : a);
    // Bytes below 128 never unscramble to text; 0xFE happens to give "6".
    const char garbageBytes[] = "\x01\xff,\x80\x7f\r\r\n,,,\xfe\n\x00\x1a hello, world\n";
    const std::string garbage(garbageBytes, sizeof garbageBytes - 1);

    struct Case {
        const char* what;
        std::string contents;
        std::vector<std::vector<std::string>> rows;   // rows 1.. as loaded; the rest default
    };
    const std::vector<Case> cases = {
        {"empty", "", {}},
        {"three lines", line(a) + line(b) + line(a), {a, b, a}},
        {"last line without its end", line(a) + line(b, ""), {a, b}},
        {"LF line ends", line(a, "\n") + line(b, "\n"), {a, b}},
        {"two fields", line({"XY", " 50"}) + line(b),
         {{"XY", " 50", "--", "__-__-____"}, b}},
        {"extra fields", line({"XY", " 50", " 3", "01-01-2000", "ZZ", "Q"}),
         {{"XY", " 50", " 3", "01-01-2000"}}},
        {"empty fields and lines", line({"", " 50", "", "x"}) + "\r\n" + line(a),
         {{"---", " 50", "--", "x"}, defaultRow, a}},
        {"field lengths", line({"ABCDEFGHIJKL", "1234567890123", " 1", "x"}),
         {{"ABCDEFGHIJKL", "123456789012", " 1", "x"}}},
        {"a 3 kB field", line({"ABC", " 1200", " 7", "05-17-1990" + std::string(3000, '9')}) +
                              line(b) + line(a),
         {{"ABC", " 1200", " 7", "05-17-199099"}, b, a}},
        {"CR line ends", line(a, "\r") + line(b, "\r") + line(a, "\r"), {a, b, a}},
        {"mixed line ends", line(a, "\n") + line(b, "\r") + line(a) + line(b, "\n\r"),
         {a, b, a, b, defaultRow}},
        {"unscrambled text", "ABC,123,4,01-01-1990\r\n" + line(a), {defaultRow, a}},
        {"a carriage return after a field", line({"AB"}, "\r") + "\r\n" + line(a),
         {{"AB", "0", "--", "__-__-____"}, defaultRow, a}},
        {"garbage bytes", garbage + line(a),
         {defaultRow, defaultRow, {"---", "0", "--", "6"}, defaultRow, a}},
        {"lines beyond ten", ten + line({"EXT", " 1", " 1", "x"}) + "junk",
         {a, b, a, b, a, b, a, b, a, b}},
        {"a 3 kB line", std::string(3000, char(0xC1)) + "\r\n" + line(a), {defaultRow, a}},
        // The first 4096 bytes are all a table can hold: what comes after a
        // longer run is not looked at (a recording keeps as much).
        {"a 1 MB line", std::string(1 << 20, char(0xC1)) + "\r\n" + line(a), {}},
        {"a row cut at the bound", std::string(4096 - 8, char(0xC1)) + "\r\n" + line(a),
         {defaultRow, {"ABC", " 1", "--", "__-__-____"}}},
        {"a 1 MB tail", ten + std::string(1 << 20, 'x'), {a, b, a, b, a, b, a, b, a, b}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("KELPAR.SCR", c.contents);
        for (int r = 0; r <= 12; ++r) scoreTable.hiName[r] = "stale";
        EXPECT_TRUE(scores::loadScores());
        for (size_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ(row(int(r) + 1), c.rows[r]);
        expectDefaultRowsFrom(int(c.rows.size()) + 1);
        expectUnusedRowsEmpty();
    }
}

// Without a call to createScoreFile there is nothing on disk, so the defaults have to come from
// loading itself.
TEST_F(ScoreFile, AMissingFileLoadsAsDefaults) {
    scores::loadScores();
    expectDefaultRowsFrom(1);
    expectUnusedRowsEmpty();
}

TEST_F(ScoreFile, SavedRowsReadBackExactly) {
    scores::createScoreFile();
    scores::loadScores();
    // The rows include a name with a comma in it and a score of 12 bytes with its leading blank,
    // the widest a field may be.
    const std::vector<std::vector<std::string>> rows = {
        {"KJP", " 40000", " 30", "02-29-1992"}, {"???", " 96", " 2", "12-01-1991"},
        {"A", " 0", "--", "__-__-____"},        {"Z,Y", " 99999999999", " 1", "01-01-2000"}};
    for (size_t i = 0; i < rows.size(); ++i) {
        const int r = int(i) + 1;
        scoreTable.hiName[r] = rows[i][0];
        scoreTable.hiScore[r] = rows[i][1];
        scoreTable.hiLevel[r] = rows[i][2];
        scoreTable.hiDate[r] = rows[i][3];
    }
    // Fields the file could not hold are written as their defaults, or cut
    // at the widest field.
    scoreTable.hiName[5] = "";
    scoreTable.hiScore[5] = " 1234567890123";
    // A byte above 127 and, in the date, a line feed cannot be stored as field text, so both
    // fields are written as their defaults.
    scoreTable.hiLevel[5] = "\xe9";
    scoreTable.hiDate[5] = "01\n02";
    scoreTable.hiName[11] = "NEW";   // the working row is not part of the file
    ASSERT_TRUE(scores::saveScores());
    EXPECT_EQ(leftovers(), none);

    // The score had a blank and 13 digits, 14 bytes in all; cut at 12 it keeps the blank and 11
    // digits.
    const std::vector<std::string> cut = {"---", " 12345678901", "--", "__-__-____"};
    std::string expected;
    for (const auto& r : rows) expected += line(r);
    expected += line(cut);
    for (int r = 6; r <= 10; ++r) expected += line(defaultRow);
    EXPECT_EQ(testsupport::readFile("KELPAR.SCR"), expected);

    // Loading again replaces what is in memory, so the changed fields of row 5 come back as they
    // were written.
    scores::loadScores();
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(row(int(i) + 1), rows[i]);
    EXPECT_EQ(row(5), cut);
    expectDefaultRowsFrom(6);
    expectUnusedRowsEmpty();
}

TEST_F(ScoreFile, AFailedSaveKeepsTheOldFile) {
    scores::createScoreFile();
    const std::string old = testsupport::readFile("KELPAR.SCR");
    scores::loadScores();
    scoreTable.hiName[1] = "NEW";

    // The lock's name taken by a folder: the new table cannot be written.
    fs::remove("KELPAR.SCR.lock");
    fs::create_directory("KELPAR.SCR.lock");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(scores::saveScores());
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testsupport::readFile("KELPAR.SCR"), old);
    EXPECT_TRUE(fs::is_directory("KELPAR.SCR.lock"));   // not ours to remove
    EXPECT_NE(told.find("KELPAR.SCR could not be saved"), std::string::npos) << told;
    // One line end means one message, not one for each step that failed.
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    fs::remove("KELPAR.SCR.lock");

    // The table's name taken by a folder: no table to replace.
    fs::rename("KELPAR.SCR", "KEEP");
    // A folder with something in it cannot be replaced by renaming a file onto it. KEEP holds the
    // real table meanwhile and must be the only other name left, so the scratch file is gone.
    fs::create_directories("KELPAR.SCR/inside");
    EXPECT_FALSE(scores::saveScores());
    EXPECT_EQ(leftovers(), std::vector<std::string>{"KEEP"});
    EXPECT_TRUE(fs::is_directory("KELPAR.SCR/inside"));
    fs::remove_all("KELPAR.SCR");
    fs::rename("KEEP", "KELPAR.SCR");
    EXPECT_EQ(testsupport::readFile("KELPAR.SCR"), old);
}

TEST_F(ScoreFile, ASaveInterruptedAtAnyStepLeavesTheOldTableOrTheNewOneNeverAPart) {
    using platform::seam::FileStep;
    // The counterpart of row: puts name, score, level and date into one row of the table.
    auto setRow = [](int r, const std::vector<std::string>& fields) {
        scoreTable.hiName[r] = fields[0];
        scoreTable.hiScore[r] = fields[1];
        scoreTable.hiLevel[r] = fields[2];
        scoreTable.hiDate[r] = fields[3];
    };
    const std::vector<std::string> oldBest = {"OLD", " 5000", " 7", "03-04-1991"};
    const std::vector<std::string> newBest = {"NEW", " 9000", " 12", "05-06-1991"};
    for (FileStep step : {FileStep::Lock, FileStep::Open, FileStep::Write, FileStep::Sync,
                          FileStep::Close, FileStep::Rename}) {
        SCOPED_TRACE("failing step " + std::to_string(int(step)));
        // Each round starts without a table, since createScoreFile leaves an existing one alone.
        fs::remove("KELPAR.SCR");
        // The first table, at start-up, is not made at all.
        platform::seam::failingFileStep = step;
        EXPECT_FALSE(scores::createScoreFile());
        EXPECT_FALSE(fs::exists("KELPAR.SCR"));
        EXPECT_EQ(leftovers(), none);

        platform::seam::failingFileStep = FileStep::None;
        ASSERT_TRUE(scores::createScoreFile());
        scores::loadScores();
        setRow(1, oldBest);
        ASSERT_TRUE(scores::saveScores());
        const std::string old = testsupport::readFile("KELPAR.SCR");

        // The new score pushes the old one down to row 2, so a file written in part would differ
        // from the old one in its first two rows.
        setRow(1, newBest);
        setRow(2, oldBest);
        platform::seam::failingFileStep = step;
        EXPECT_FALSE(scores::saveScores());
        EXPECT_EQ(testsupport::readFile("KELPAR.SCR"), old);
        EXPECT_EQ(leftovers(), none);
        // Memory still holds the rows that were not saved; loading shows what the next start of
        // the game would see.
        scores::loadScores();
        EXPECT_EQ(row(1), oldBest);
        expectDefaultRowsFrom(2);

        // The disk mended, the same entry goes in whole.
        platform::seam::failingFileStep = FileStep::None;
        // The load above has put the old rows back into memory, so the entry is made again.
        setRow(1, newBest);
        setRow(2, oldBest);
        ASSERT_TRUE(scores::saveScores());
        std::string expected = line(newBest) + line(oldBest);
        for (int r = 3; r <= 10; ++r) expected += line(defaultRow);
        EXPECT_EQ(testsupport::readFile("KELPAR.SCR"), expected);
        scores::loadScores();
        EXPECT_EQ(row(1), newBest);
        EXPECT_EQ(row(2), oldBest);
        expectDefaultRowsFrom(3);
    }
}

TEST_F(ScoreFile, AScratchFileLeftByASaveCutOffIsNeverReadAndGoesWithTheNextSave) {
    scores::createScoreFile();
    const std::string old = testsupport::readFile("KELPAR.SCR");
    // The program ended between the write and the rename: half a table beside
    // the whole one (under the name of this version or of older ones).
    for (const char* name : {"KELPAR.SCR.new", "KELPAR.SCR.new-123-4-abcdef01"})
        writeFile(name, line({"CUT", " 77", " 3", "01-01-1991"}) + "\x81\x82");
    // This name begins like a scratch file's but is not one, so clearing by prefix alone would
    // wrongly delete it.
    writeFile("KELPAR.SCR.newer", "not a scratch file");
    scores::loadScores();
    expectDefaultRowsFrom(1);
    scoreTable.hiName[1] = "NEW";
    ASSERT_TRUE(scores::saveScores());
    // Only the first row changed. Its default line was 21 bytes long, so the old file from byte 21
    // on is rows 2 to 10.
    EXPECT_EQ(testsupport::readFile("KELPAR.SCR"),
              line({"NEW", "0", "--", "__-__-____"}) + old.substr(21));
    EXPECT_EQ(leftovers(), std::vector<std::string>{"KELPAR.SCR.newer"});
}

TEST_F(ScoreFile, ASaveIntoAReadOnlyFolderFailsAndKeepsTheOldFile) {
    scores::createScoreFile();
    const std::string old = testsupport::readFile("KELPAR.SCR");
    scores::loadScores();
    scoreTable.hiName[1] = "NEW";
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec |
                             fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(testsupport::asUnprivilegedUser(dir, [] { return !scores::saveScores(); }));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(testsupport::readFile("KELPAR.SCR"), old);
    EXPECT_EQ(leftovers(), none);
}

// A table that is there but cannot be read is never replaced: the default
// table is shown, no entry is kept, and standard error says so once.
TEST_F(ScoreFile, ATableThatCannotBeReadIsNeverReplaced) {
    const std::vector<std::string> kept = {"OLD", " 5000", " 7", "03-04-1991"};
    struct Case {
        const char* what;
        std::function<bool()> make;   // false: not possible here
        const char* reason;
    };
    // The special files are there because opening them can do harm: a FIFO without a writer may
    // block the reader for good, and a link to an endless device would be read without end. Both
    // have to be turned down by their type.
    const std::vector<Case> cases = {
        {"no rights",
         [&] {
             writeFile("KELPAR.SCR", line(kept));
             fs::permissions("KELPAR.SCR", fs::perms::none);
             return ::access("KELPAR.SCR", R_OK) != 0;   // root reads anyway
         },
         "Permission denied"},
        {"an I/O error",
         [&] {
             writeFile("KELPAR.SCR", line(kept));
             platform::seam::failingFileStep = platform::seam::FileStep::Read;
             return true;
         },
         "Input/output error"},
        {"a folder", [] { return fs::create_directories("KELPAR.SCR/inside"); }, "it is a folder"},
        {"a FIFO", [] { return ::mkfifo("KELPAR.SCR", 0600) == 0; }, "it is not a regular file"},
        {"a link to a device",
         [] { return fs::exists("/dev/zero") && ::symlink("/dev/zero", "KELPAR.SCR") == 0; },
         "it is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scores::setScoreFolder("");
        std::error_code error;
        // The case before may have left a file without rights or a folder with contents. Errors
        // are ignored because the first round finds nothing to clear.
        fs::permissions("KELPAR.SCR", fs::perms::owner_all, error);
        fs::remove_all("KELPAR.SCR", error);
        if (!c.make()) continue;
        // The type is taken from the name itself without following a link, so a link replaced by a
        // plain file would be noticed.
        const auto before = fs::symlink_status("KELPAR.SCR").type();

        testing::internal::CaptureStderr();
        EXPECT_FALSE(scores::createScoreFile());
        EXPECT_FALSE(scores::loadScores());
        expectDefaultRowsFrom(1);
        // The entry is turned down and must not stay in memory either: the rows are all defaults
        // afterwards.
        EXPECT_FALSE(scores::saveNewEntry([] { scoreTable.hiName[1] = "NEW"; }));
        EXPECT_FALSE(scores::saveScores());
        EXPECT_FALSE(scores::loadScores());
        const std::string told = testing::internal::GetCapturedStderr();
        // The full text is compared: the five calls above together print this one line, with the
        // reason for the case.
        EXPECT_EQ(told, "kelpar: the top-ten table KELPAR.SCR cannot be read (" +
                            std::string(c.reason) +
                            "); it is left as it is and no new entry is kept\n");
        expectDefaultRowsFrom(1);

        // The read error has to be switched off before the file is inspected.
        platform::seam::failingFileStep = platform::seam::FileStep::None;
        EXPECT_EQ(fs::symlink_status("KELPAR.SCR").type(), before);
        // Contents can be compared for a regular file only, and its rights must be given back
        // before it can be read.
        if (before == fs::file_type::regular) {
            fs::permissions("KELPAR.SCR", fs::perms::owner_all);
            EXPECT_EQ(testsupport::readFile("KELPAR.SCR"), line(kept));
        }
        EXPECT_EQ(leftovers(), none);
    }
}

// Files planted beside the table are never written through, and the
// table keeps its rights.
TEST_F(ScoreFile, ASaveNeverWritesThroughALinkAndKeepsTheTablesMode) {
    ASSERT_TRUE(scores::createScoreFile());
    ::chmod("KELPAR.SCR", 0640);
    writeFile("victim", "precious");
    fs::remove("KELPAR.SCR.lock");
    // A save that opened the lock through this link would touch the victim file; it has to fail
    // instead. The link under the scratch name is tested by the second save, once the lock's link
    // is gone.
    fs::create_symlink("victim", "KELPAR.SCR.lock");
    fs::create_symlink("victim", "KELPAR.SCR.new");
    scoreTable.hiName[1] = "NEW";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(scores::saveScores());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("could not be saved"), std::string::npos);
    EXPECT_EQ(testsupport::readFile("victim"), "precious");

    fs::remove("KELPAR.SCR.lock");
    ASSERT_TRUE(scores::saveScores());
    EXPECT_EQ(testsupport::readFile("victim"), "precious");
    // The status of the link itself is asked for. A plain exists would follow the link to the
    // victim file.
    EXPECT_FALSE(fs::exists(fs::symlink_status("KELPAR.SCR.new")));   // the link went, not its file
    struct stat info;
    ASSERT_EQ(::stat("KELPAR.SCR", &info), 0);
    // The mask drops the file type and keeps the rights. The save puts a new file in the table's
    // place, so the mode has to be carried over from the old one.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    scores::loadScores();
    EXPECT_EQ(scoreTable.hiName[1], "NEW");
}

// A table's rights stay what they were at every save, the umask's bits too.
TEST_F(ScoreFile, ASaveKeepsTheTablesRights) {
    ASSERT_TRUE(scores::createScoreFile());
    const mode_t umask = ::umask(022);
    for (mode_t mode : {0600, 0640, 0664, 0666}) {
        ::chmod("KELPAR.SCR", mode);
        scoreTable.hiName[1] = "M" + std::to_string(mode);
        ASSERT_TRUE(scores::saveScores());
        struct stat info;
        ASSERT_EQ(::stat("KELPAR.SCR", &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode) << std::oct << mode;
    }
    ::umask(umask);
}

// Two games starting together in a folder without a table: the one that
// gets the lock second looks again under it, finds the other's table and
// leaves it (and shows no directions).
TEST_F(ScoreFile, TheTableIsLookedForAgainUnderTheLock) {
    const std::vector<std::string> theirs = {"THM", " 700", " 3", "01-01-1991"};
    platform::seam::beforeLock = [&](const std::string&) { writeFile("KELPAR.SCR", line(theirs)); };
    const bool made = scores::createScoreFile();
    platform::seam::beforeLock = nullptr;
    EXPECT_FALSE(made);
    EXPECT_EQ(testsupport::readFile("KELPAR.SCR"), line(theirs));
}

// A host whose storage other programs share (the page's tabs): a new entry
// is made under the host's lock too, with the stored table it brings in,
// and a table its storage refuses is a table not saved, said to the player.
class SharedStorage : public platform::NullBackend {
public:
    bool lockKeptFile(const char* name, std::string& reason) override {
        ++locks;
        if (!lockable) {
            reason = "another tab holds the table";
            return false;
        }
        writeFile(name, stored);   // the table as another tab left it
        return true;
    }
    void unlockKeptFile(const char*) override { ++unlocks; }
    bool fileReplaced(const char* name, std::string& reason) override {
        if (!keeps) {
            reason = "the browser's storage is full";
            return false;
        }
        stored = testsupport::readFile(name);
        return true;
    }
    void tellPlayer(const std::string& text) override { told = text; }
    std::string stored, told;
    bool lockable = true, keeps = true;
    int locks = 0, unlocks = 0;
};

TEST_F(ScoreFile, AHostsSharedStorageIsReadAgainUnderItsLockAndItsRefusalIsSaid) {
    ASSERT_TRUE(scores::createScoreFile());
    SharedStorage host;
    const std::vector<std::string> theirs = {"THM", " 700", " 3", "01-01-1991"};
    host.stored = line(theirs);
    platform::setBackend(&host);
    const auto addMine = [] {
        scoreTable.hiName[2] = "ME";
        scoreTable.hiScore[2] = " 500";
    };
    EXPECT_TRUE(scores::saveNewEntry(addMine));
    EXPECT_EQ(host.locks, 1);
    EXPECT_EQ(host.unlocks, 1);
    scores::loadScores();
    EXPECT_EQ(row(1), theirs);
    EXPECT_EQ(scoreTable.hiName[2], "ME");
    EXPECT_EQ(testsupport::readFile("KELPAR.SCR"), host.stored);
    EXPECT_EQ(host.told, "");

    const std::string before = host.stored;
    for (const bool lockable : {false, true}) {
        host.lockable = lockable;
        host.keeps = false;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(scores::saveNewEntry(addMine));
        const std::string errors = testing::internal::GetCapturedStderr();
        const std::string why =
            lockable ? "the browser's storage is full" : "another tab holds the table";
        EXPECT_EQ(host.told, "the top ten could not be saved (" + why + ")");
        EXPECT_NE(errors.find("could not be saved (" + why + ")"), std::string::npos) << errors;
        EXPECT_EQ(host.stored, before);
    }
    EXPECT_EQ(host.locks, host.unlocks + 1);   // a lock not had is not let go
    platform::setBackend(nullptr);
}

// A new entry goes into the table as the file holds it at the save, not as
// it was when this game read it.
TEST_F(ScoreFile, ANewEntryIsSortedIntoTheTableAsItIsNow) {
    ASSERT_TRUE(scores::createScoreFile());
    scores::loadScores();   // this game's table, shown before its initials
    const std::vector<std::string> theirs = {"THM", " 700", " 3", "01-01-1991"};
    // Stands for another game that saved meanwhile: its row comes first, followed by nine of the
    // ten default lines, 189 bytes from byte 21 on.
    writeFile("KELPAR.SCR", line(theirs) + testsupport::readFile("KELPAR.SCR").substr(21 * 1, 21 * 9));
    ASSERT_TRUE(scores::saveNewEntry([] {
        // By the time the callback runs the table has been read again: row 1 was a default when
        // this game loaded it. The callback must pick its place from what it finds now.
        EXPECT_EQ(scoreTable.hiName[1], "THM");
        scoreTable.hiName[2] = "ME";
        scoreTable.hiScore[2] = " 500";
    }));
    scores::loadScores();
    EXPECT_EQ(row(1), theirs);
    EXPECT_EQ(scoreTable.hiName[2], "ME");
}

// Games ending at the same moment in one folder: every entry is kept.
TEST_F(ScoreFile, GamesSavingTogetherEachKeepTheirEntries) {
    ASSERT_TRUE(scores::createScoreFile());
    // Five games with two entries each fill the ten rows exactly, so one entry overwritten by
    // another game leaves a default name in the list.
    constexpr int Games = 5, EntriesEach = 2;
    std::vector<pid_t> games;
    for (int g = 0; g < Games; ++g) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            bool ok = true;
            for (int e = 0; e < EntriesEach; ++e)
                ok = scores::saveNewEntry([g, e] {
                         // Each entry at the first default row.
                         int r = 1;
                         while (r < 10 && scoreTable.hiName[r] != "---") ++r;
                         scoreTable.hiName[r] = std::string(1, char('A' + g)) + char('0' + e);
                         scoreTable.hiScore[r] = " 1";
                     }) && ok;
            // The child ends here without returning to the test, whose TearDown would delete the
            // folder while the other games still use it.
            _exit(ok ? 0 : 1);
        }
        games.push_back(pid);
    }
    // Every child is waited for before the table is read, so no save is still under way.
    for (pid_t pid : games) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    scores::loadScores();
    std::vector<std::string> names;
    for (int r = 1; r <= 10; ++r) names.push_back(scoreTable.hiName[r]);
    // The order in which the games get the lock is not fixed, so the names are compared sorted.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A0", "A1", "B0", "B1", "C0", "C1", "D0", "D1",
                                               "E0", "E1"}));
    EXPECT_EQ(leftovers(), none);
}

}  // namespace
