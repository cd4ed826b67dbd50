// The top-ten table, the entry of a final score with its initials, and the
// play-again question, on the headless machine with the real data files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "info/info_fixture.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "scores/score_file.h"
#include "scores/top_ten.h"
#include "state/state.h"

namespace {

namespace fs = std::filesystem;
using infotest::Page;
using Row = std::vector<std::string>;
using state::game;
using state::run;

constexpr double Tick = platform::MicrosPerTick;
const Row defaultRow = {"---", "0", "--", "__-__-____"};
const Row savedDefaultRow = {"---", " 0", "--", "__-__-____"};   // as older versions saved it

// The file's text for `rows` (each padded to ten with default rows), as the
// score file's format gives it: fields scrambled, commas, CR LF.
std::string fileText(std::vector<Row> rows, const Row& filler = defaultRow) {
    rows.resize(10, filler);
    std::string out;
    for (const Row& row : rows) {
        for (size_t f = 0; f < row.size(); ++f) {
            std::string field = row[f];
            scores::scrambleText(field, scores::scoreKey);
            out += (f ? "," : "") + field;
        }
        out += "\r\n";
    }
    return out;
}

void writeScoreFile(const std::string& contents) {
    std::ofstream(scores::ScoreFileName, std::ios::binary) << contents;
}

// A table of ten named rows with the given scores, best first.
std::vector<Row> namedRows(const std::vector<std::string>& scoresText) {
    std::vector<Row> rows;
    for (size_t i = 0; i < scoresText.size(); ++i)
        rows.push_back({std::string(1, char('A' + i)), scoresText[i], " " + std::to_string(i + 1),
                        "03-0" + std::to_string(i % 10) + "-1990"});
    return rows;
}

// Pixels of `colour` in the rectangle (x1, y1)-(x2, y2).
int countColour(const Page& p, int x1, int y1, int x2, int y2, int colour) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += p[size_t(y * platform::ScreenWidth + x)] == colour;
    return n;
}

// The part of the screen that holds the ten rows of the table.
Page tableRows(const Page& p) {
    Page rows;
    for (int y = 92; y < 248; ++y)
        rows.insert(rows.end(), p.begin() + y * 640 + 236, p.begin() + y * 640 + 603);
    return rows;
}

// The end of a game typed through: initials (typed at 8 s), Enter, a click
// that closes the new table, then Y.  Without an entry the Enter closes the
// click wait and the click answers the question.
std::string endOfGameScript(const std::string& typed = "") {
    std::string script;
    if (!typed.empty()) script += "at 8 type " + typed + "\n";
    return script + "at 8.5 key 13 28\nat 9 click 300 200\nat 10 key 121 21\n";
}

class TopTen : public infotest::InfoScreen {
protected:
    void SetUp() override {
        InfoScreen::SetUp();
        run = state::RunState{};
        game = state::GameState{};
        state::level = state::LevelState{};
        scores::scoreTable = {};
        scores::createScoreFile();
    }
    void TearDown() override {
        std::error_code error;
        fs::permissions(dir, fs::perms::owner_all, error);
        InfoScreen::TearDown();
    }

    // `body` on the game screen with every colour pair the table uses.
    platform::headless::RunResult runTopTen(const std::string& script,
                                            const std::function<void()>& body) {
        return runScreen(script, [&] {
            platform::makeColourPair(1, 1, run.colourPair1);
            platform::makeColourPair(9, 9, run.colourPair9);
            platform::makeColourPair(15, 15, run.colourPair15);
            body();
        });
    }

    // finishGame with a final `score` at `level`; its answer in playAgain.
    platform::headless::RunResult finish(double score, int level, const std::string& script,
                                         bool& playAgain) {
        game.score = score;
        game.level = level;
        playAgain = false;
        return runTopTen("date 02-29-1992\n" + script, [&] { playAgain = scores::finishGame(); });
    }

    static std::string scoreFile() { return testsupport::readFile(scores::ScoreFileName); }
};

// Scores against the table in the file: where the new row goes, what is
// dropped and how every field is written back.
TEST_F(TopTen, AFinalScoreIsSortedInAboveEveryEqualScore) {
    const std::vector<Row> ladder = namedRows(
        {" 900", " 800", " 700", " 600", " 500", " 400", " 300", " 200", " 100", " 50"});
    auto withNew = [&](size_t place, const std::string& score, size_t rows = 10) {
        std::vector<Row> expected(ladder.begin(), ladder.begin() + long(rows));
        expected.insert(expected.begin() + long(place), {"???", score, " 7", "02-29-1992"});
        expected.resize(10);
        return expected;
    };
    std::vector<Row> fromDefault = {{"???", " 8", " 7", "02-29-1992"}};
    fromDefault.resize(10, defaultRow);

    struct Case {
        const char* what;
        std::string before;
        double score;
        std::vector<Row> after;   // empty: the file stays as it was
    } const cases[] = {
        {"default table, first points", fileText({}), 8, fromDefault},
        {"a tie in the middle", fileText(ladder), 500, withNew(4, " 500")},
        {"equal to the tenth", fileText(ladder), 50, withNew(9, " 50")},
        {"best of all", fileText(ladder), 901, withNew(0, " 901")},
        {"one below the tenth", fileText(ladder), 49, {}},
        {"nothing scored", fileText({}), 0, {}},
        {"nothing scored, saved zeros", fileText({}, savedDefaultRow), 0, {}},
        {"above 16 bits", fileText(namedRows({" 50000", " 40000", " 32767", " 32766", " 5"})),
         40000,
         {{"A", " 50000", " 1", "03-00-1990"},
          {"???", " 40000", " 7", "02-29-1992"},
          {"B", " 40000", " 2", "03-01-1990"},
          {"C", " 32767", " 3", "03-02-1990"},
          {"D", " 32766", " 4", "03-03-1990"},
          {"E", " 5", " 5", "03-04-1990"},
          defaultRow, defaultRow, defaultRow, defaultRow}},
        // The rows already there are kept as the file holds them, a score
        // of twelve digits whole (no blank put before it), and a new one of
        // twelve digits goes in without its blank.
        {"twelve digits", fileText(namedRows({"999999999999", " 900"}), savedDefaultRow),
         123456789012,
         {{"A", "999999999999", " 1", "03-00-1990"},
          {"???", "123456789012", " 7", "02-29-1992"},
          {"B", " 900", " 2", "03-01-1990"},
          savedDefaultRow, savedDefaultRow, savedDefaultRow, savedDefaultRow, savedDefaultRow,
          savedDefaultRow, savedDefaultRow}},
        {"above 32 bits", fileText(namedRows({" 4294967297", " 4294967296", " 70000"})),
         5e9,
         {{"???", " 5000000000", " 7", "02-29-1992"},
          {"A", " 4294967297", " 1", "03-00-1990"},
          {"B", " 4294967296", " 2", "03-01-1990"},
          {"C", " 70000", " 3", "03-02-1990"},
          defaultRow, defaultRow, defaultRow, defaultRow, defaultRow,
          defaultRow}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeScoreFile(c.before);
        bool playAgain = false;
        auto result = finish(c.score, 7, endOfGameScript(), playAgain);
        EXPECT_FALSE(result.limitReached);
        EXPECT_TRUE(playAgain);
        EXPECT_EQ(scoreFile(), c.after.empty() ? c.before : fileText(c.after));
    }
}

TEST_F(TopTen, TypedInitialsAreStoredInUpperCaseAndEmptyOnesAsQuestionMarks) {
    struct Case {
        const char* typed;
        const char* stored;
    } const cases[] = {{"kjp", "KJP"}, {"Ab", "AB"}, {"Z", "Z"}, {"", "???"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        fs::remove(scores::ScoreFileName);
        scores::createScoreFile();
        bool playAgain = false;
        auto result = finish(1234, 12, endOfGameScript(c.typed), playAgain);
        EXPECT_FALSE(result.limitReached);
        EXPECT_TRUE(playAgain);
        // The whole file, byte for byte.
        std::vector<Row> expected = {{c.stored, " 1234", " 12", "02-29-1992"}};
        expected.resize(10, defaultRow);
        EXPECT_EQ(scoreFile(), fileText(expected));
    }
}

TEST_F(TopTen, KeysBeforeTheInitialsPromptAreFlushed) {
    // Letters typed during the TOP TEN flashes are not initials.
    bool playAgain = false;
    auto result = finish(96, 2, "at 1.5 type qq\n" + endOfGameScript("xy"), playAgain);
    EXPECT_FALSE(result.limitReached);
    std::vector<Row> expected = {{"XY", " 96", " 2", "02-29-1992"}};
    expected.resize(10, defaultRow);
    EXPECT_EQ(scoreFile(), fileText(expected));
}

TEST_F(TopTen, AFailedSaveKeepsTheOldFileAndStillAsksToPlayAgain) {
    const std::string before = fileText(namedRows({" 300", " 200", " 100"}));
    writeScoreFile(before);
    // A folder that cannot be written to; with rights to write anywhere, a
    // folder where the new table would be written first.  The screens are
    // dumped elsewhere.
    const std::string dumps = testsupport::makeTempDir("topten-dumps");
    ASSERT_FALSE(dumps.empty());
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    if (::access(dir.c_str(), W_OK) == 0) {
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove(std::string(scores::ScoreFileName) + ".lock");
        fs::create_directory(std::string(scores::ScoreFileName) + ".lock");
    }
    scores::loadScores();
    testing::internal::CaptureStderr();
    const bool saved = scores::saveScores();
    testing::internal::GetCapturedStderr();
    if (saved) GTEST_SKIP() << "the score file can still be written here";

    bool playAgain = false;
    auto result = finish(250, 4,
                         "at 0.5 dump " + dumps + "/first.raw\nat 8.5 key 13 28\n"
                         "at 8.9 dump " + dumps + "/second.raw\nat 9 click 300 200\nat 10 key 121 21\n",
                         playAgain);
    EXPECT_FALSE(result.limitReached);
    EXPECT_TRUE(playAgain);
    EXPECT_EQ(scoreFile(), before);
    // The table shown after the entry is the one the file still holds.
    const Page first = dumpedPage(dumps + "/first.raw"), second = dumpedPage(dumps + "/second.raw");
    fs::remove_all(dumps);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_GT(countColour(second, 278, 250, 560, 264, 9), 0);   // < CLICK MOUSE TO CONTINUE >
    EXPECT_EQ(tableRows(second), tableRows(first));
}

// The question reads the buttons before the keys of the same poll, and
// nothing but Y, N and the buttons answers it.
TEST_F(TopTen, PlayAgainAnswers) {
    struct Case {
        const char* what;
        std::string answer;   // at 3 s
        bool playAgain;
    } const cases[] = {
        {"Y", "at 3 key 89 21\n", true},
        {"y", "at 3 key 121 21\n", true},
        {"N", "at 3 key 78 49\n", false},
        {"n", "at 3 key 110 49\n", false},
        {"left button", "at 3 click 300 200\n", true},
        {"right button", "at 3 click 300 200 right\n", false},
        {"right button with Y", "at 3 key 89 21\nat 3 click 300 200 right\n", false},
        {"left button with N", "at 3 key 78 49\nat 3 click 300 200 left\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool playAgain = !c.playAgain;
        // No entry: a click ends the table; a letter, Enter and a function key
        // on the question do nothing.
        auto result = finish(0, 1,
                             "at 1 click 300 200\nat 2 dump question.raw\nat 2.2 type x\n"
                             "at 2.4 key 13 28\nat 2.6 key 0 59\n" +
                                 c.answer,
                             playAgain);
        EXPECT_FALSE(result.limitReached);
        EXPECT_EQ(playAgain, c.playAgain);
        EXPECT_GE(result.endMicros, 3'000'000);
        EXPECT_LT(result.endMicros, 3'010'000);
        const Page question = dumpedPage("question.raw");
        ASSERT_FALSE(question.empty());
        EXPECT_GT(countColour(question, 290, 100, 600, 165, 14), 200);   // the two big lines
        EXPECT_GT(countColour(question, 304, 175, 560, 190, 15), 50);    // the buttons
        EXPECT_EQ(countColour(question, 236, 200, 602, 248, 15), 0);     // the table is gone
    }
}

TEST_F(TopTen, FromPlayTheScreenComesBackAndTheLevelClockStartsAgain) {
    writeScoreFile(fileText(namedRows({" 300", " 200", " 100"})));
    Page before, after, pageOneAfter;
    state::level.tickTime = "09:59:50";
    // Presses in the first eight ticks and a key with only a scan code do
    // not close the table.
    auto result = runTopTen(
        "clock 10:00:00.00\nat 0.2 click 300 200\nat 0.3 key 65 30\nat 1 dump table.raw\n"
        "at 1.5 key 0 59\nat 3 click 300 200\n",
        [&] {
            before = page(0);
            scores::showTopTen();
            after = page(0);
            pageOneAfter = page(1);
        });
    EXPECT_FALSE(result.limitReached);
    EXPECT_GE(result.endMicros, 3'000'000);
    EXPECT_LT(result.endMicros, 3'100'000);
    EXPECT_EQ(after, before);
    EXPECT_EQ(state::level.tickTime, "10:00:03");

    const Page table = dumpedPage("table.raw"), saved = dumpedPage("table.raw", 1);
    EXPECT_EQ(saved, before);
    EXPECT_GT(countColour(table, 236, 92, 602, 248, 15), 200);   // the rows

    ASSERT_EQ(result.tones.size(), 1u);
    EXPECT_EQ(result.tones[0].frequency, 400);
    EXPECT_DOUBLE_EQ(result.tones[0].durationTicks, 0.5);
    EXPECT_EQ(result.tones[0].startMicros, 0);
}

TEST_F(TopTen, AfterAnEntryTheScreenUnderTheTableIsNotPutBack) {
    Page pageOneBefore, pageOneAfter;
    bool playAgain = false;
    game.score = 16;
    auto result = runTopTen(endOfGameScript(), [&] {
        pageOneBefore = page(1);
        playAgain = scores::finishGame();
        pageOneAfter = page(1);
    });
    EXPECT_FALSE(result.limitReached);
    EXPECT_TRUE(playAgain);
    EXPECT_EQ(pageOneAfter, pageOneBefore);
}

// The three TOP TEN flashes with their sweeps, the 400 Hz tones of the
// table, and with the sound off the same waits in silence.
TEST_F(TopTen, TheEntryFlashesAndSoundsOnTime) {
    bool playAgain = false;
    auto loud = finish(500, 3, endOfGameScript(), playAgain);
    EXPECT_FALSE(loud.limitReached);
    const auto& tones = loud.tones;
    ASSERT_EQ(tones.size(), 1u + 3 * 61 + 1 + 1);
    auto startTick = [&](size_t i) { return double(tones[i].startMicros) / Tick; };
    EXPECT_EQ(tones[0].frequency, 400);
    EXPECT_DOUBLE_EQ(tones[0].durationTicks, 0.5);
    EXPECT_NEAR(startTick(0), 6, 0.01);   // after the title has stood
    for (size_t sweep = 0; sweep < 3; ++sweep) {
        for (size_t k = 0; k < 61; ++k) {
            const size_t i = 1 + 61 * sweep + k;
            EXPECT_EQ(tones[i].frequency, 300 + 5 * int(k)) << i;
            EXPECT_DOUBLE_EQ(tones[i].durationTicks, 0.1) << i;
        }
        const size_t last = 61 * (sweep + 1), next = last + 1;
        // 4 ticks after the last tone starts, 3 more after the erasing; the
        // last flash stands another second, then the flush and 3 ticks.
        const double gap = startTick(next) - startTick(last);
        if (sweep < 2) {
            EXPECT_GT(gap, 6) << sweep;
            EXPECT_LE(gap, 7.01) << sweep;
        } else {
            EXPECT_GT(gap, 27) << sweep;
            EXPECT_LE(gap, 28.01) << sweep;
        }
    }
    EXPECT_NEAR(startTick(1), 12, 0.01);
    for (size_t i : {tones.size() - 2, tones.size() - 1}) {
        EXPECT_EQ(tones[i].frequency, 400);
        EXPECT_DOUBLE_EQ(tones[i].durationTicks, 0.5);
    }

    // In silence every wait falls on a tick: the title alone until tick 6,
    // the flashes at 12-16, 19-23 and 26-48, the prompt from tick 54.
    fs::remove(scores::ScoreFileName);
    scores::createScoreFile();
    run.soundOff = 1;
    const std::vector<std::pair<double, std::string>> moments = {
        {3, "title"},   {13, "flash"},  {17.5, "clear"}, {20, "flash"},     {24, "clear"},
        {27, "flash"},  {47, "flash"},  {49.5, "clear"}, {52.5, "clear"},  {55, "prompt"}};
    std::string script;
    for (size_t i = 0; i < moments.size(); ++i)
        script += "at " + std::to_string(moments[i].first * Tick / 1e6) + " dump m" +
                  std::to_string(i) + ".raw\n";
    auto quiet = finish(500, 3, script + endOfGameScript(), playAgain);
    EXPECT_FALSE(quiet.limitReached);
    EXPECT_TRUE(quiet.tones.empty());
    for (size_t i = 0; i < moments.size(); ++i) {
        SCOPED_TRACE(moments[i].second + " at tick " + std::to_string(moments[i].first));
        const Page p = dumpedPage("m" + std::to_string(i) + ".raw");
        ASSERT_FALSE(p.empty());
        const std::string& what = moments[i].second;
        const int title = countColour(p, 270, 30, 600, 62, 14);
        const int header = countColour(p, 256, 70, 600, 84, 14);
        const int flash = countColour(p, 278, 250, 600, 266, 15);
        const int prompt = countColour(p, 285, 250, 460, 266, 14);
        EXPECT_GT(title, 100);
        EXPECT_EQ(header > 0, what != "title");
        EXPECT_EQ(flash > 0, what == "flash");
        EXPECT_EQ(prompt > 0, what == "prompt");
    }
}

}  // namespace
