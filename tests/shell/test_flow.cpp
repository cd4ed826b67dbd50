// The way from start-up to the first drawn level, run in this process on the
// headless machine so that the game's own variables can be looked at after
// the run: the title, the first board, the status panel and the score file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "board/board.h"
#include "board/status_panel.h"
#include "platform/charset.h"
#include "host/headless/headless_backend.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "scores/score_file.h"
#include "state/state.h"
#include "state/game_text.h"
#include "shell/game_flow.h"
#include "shell/kelpar.h"
#include "resources/sprite_sheet.h"
#include "support/run_headless.h"
#include "support/tone_log.h"

namespace fs = std::filesystem;
using state::game;
using state::level;
using testsupport::Image;

namespace {

class FirstLevel : public testing::Test {
protected:
    void SetUp() override {
        folder.emplace("flow");
        dir = folder->path();
    }
    void TearDown() override { folder.reset(); }

    platform::headless::RunResult runGame(const std::string& text) {
        return testsupport::runInProcess(text, 60, shell::runProgram);
    }

    // The pixels of a page rectangle, row by row.
    static std::vector<uint8_t> region(int page, int x1, int y1, int x2, int y2) {
        std::vector<uint8_t> out;
        const uint8_t* p = platform::pagePixels(page);
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) out.push_back(p[y * 640 + x]);
        return out;
    }

    std::optional<testsupport::EnteredDataFolder> folder;
    std::string dir;
};

// On a first run the directions come first (Esc leaves them), then the boat
// fact (a click ends it), then the level waits for a key.
const std::string throughTheFacts = "at 3 key 27 1\nat 4 click 300 200\n";
// Esc and Y during the first countdown end the program.
const std::string toTheEnd = throughTheFacts + "at 6 key 27 1\nat 6.5 key 121 21\n";
// The window closed in the first countdown: the board stays as it is.
const std::string toTheCountdown = throughTheFacts + "at 6 close\n";

// True when the shot's pixel has this EGA colour.
bool isColour(const Image& shot, int x, int y, int egaColour) {
    auto rgb = platform::egaColourRgb(egaColour);
    const uint8_t* p = shot.at(x, y);
    return p[0] == rgb[0] && p[1] == rgb[1] && p[2] == rgb[2];
}

TEST_F(FirstLevel, TitleShowsPresentsOverABlackCornerThenTheBoardIsShown) {
    auto result = runGame(
        "at 0.5 shot early.png\n"
        "at 1.5 shot title.png\n" + throughTheFacts +
        "at 5 shot board.png\n"
        "at 5 dump board.raw\n"
        "at 5 close\n");
    EXPECT_FALSE(result.limitReached);
    EXPECT_EQ(result.status, 0);

    Image early, title, board;
    ASSERT_TRUE(testsupport::readPng("early.png", early));
    ASSERT_TRUE(testsupport::readPng("title.png", title));
    ASSERT_TRUE(testsupport::readPng("board.png", board));

    for (const Image* shot : {&early, &title})
        for (int y = 0; y <= 270; ++y)
            for (int x = 0; x <= 157; ++x)
                ASSERT_TRUE(isColour(*shot, x, y, 0)) << "corner at " << x << "," << y;

    // "PRESENTS" in red on the yellow panel, its black shadow one pixel right
    // of and below every stroke.
    const int yellow = platform::DefaultPalette[14], red = platform::DefaultPalette[4];
    int redPixels = 0, blackPixels = 0;
    for (int y = 29; y < 296; ++y)
        for (int x = 184; x < 435; ++x) {
            if (isColour(title, x, y, red)) {
                ++redPixels;
                if (!isColour(title, x + 1, y + 1, red)) {
                    EXPECT_TRUE(isColour(title, x + 1, y + 1, 0)) << x + 1 << "," << y + 1;
                }
            } else if (isColour(title, x, y, 0)) {
                ++blackPixels;
            } else {
                ASSERT_TRUE(isColour(title, x, y, yellow)) << x << "," << y;
            }
        }
    EXPECT_GT(redPixels, 200);
    EXPECT_GT(blackPixels, 50);
    // The early shot is the bare title: no panel yet.
    EXPECT_FALSE(isColour(early, 300, 40, yellow) && isColour(early, 200, 290, yellow));

    // At 5 s the monitor shows page 0, the game screen with the new board,
    // in the colours of play: attribute 9 light cyan, 13 blue.
    std::string dump = testsupport::readFile("board.raw");
    ASSERT_EQ(dump.size(), 2u * 640 * 350 + 16);
    const uint8_t* page0 = reinterpret_cast<const uint8_t*>(dump.data());
    const uint8_t* palette = page0 + 2 * 640 * 350;
    EXPECT_EQ(palette[9], 11);
    EXPECT_EQ(palette[13], 9);
    for (int y = 0; y < 350; y += 3)
        for (int x = 0; x < 640; x += 3)
            ASSERT_TRUE(isColour(board, x, y, palette[page0[y * 640 + x]])) << x << "," << y;
    EXPECT_EQ(std::vector<uint8_t>(page0, page0 + 640 * 350),
              std::vector<uint8_t>(platform::pagePixels(0), platform::pagePixels(0) + 640 * 350));
}

TEST_F(FirstLevel, BoardFollowsTheLevelOneRulesAndIsDrawnFromTheSpriteSheet) {
    runGame(toTheCountdown);
    std::map<int, int> counts;
    std::set<int> rockCols, rockRows;
    for (int c = 1; c <= 9; ++c)
        for (int r = 1; r <= 8; ++r) {
            int code = board::board[c][r];
            ++counts[code];
            if (code == board::Rock) rockCols.insert(c), rockRows.insert(r);
        }
    EXPECT_EQ(counts[board::Rock], 4);
    EXPECT_EQ(rockCols.size(), 4u);
    EXPECT_EQ(rockRows.size(), 4u);
    EXPECT_EQ(counts[board::BigBonus], 1);
    EXPECT_EQ(counts[board::RenewingBonus], 2);
    EXPECT_EQ(counts[board::Penalty], 0);
    EXPECT_EQ(counts[board::EndSquare], 0);
    EXPECT_EQ(counts[board::OtherBoat], 0);
    EXPECT_EQ(counts[board::Whirlpool], 1);
    EXPECT_EQ(counts[board::Empty], 0);
    EXPECT_EQ(game.level, 1);
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.endSquareState, state::EndSquareState::None);
    EXPECT_EQ(game.penaltyAnimating, 0);

    // The boat inside the outer ring, its cell holding its heading while the
    // countdown runs; the whirlpool never in its row or column.
    EXPECT_GE(level.boatCol, 2);
    EXPECT_LE(level.boatCol, 8);
    EXPECT_GE(level.boatRow, 2);
    EXPECT_LE(level.boatRow, 7);
    EXPECT_EQ(board::board[level.boatCol][level.boatRow], board::headingNumber(level.boatDir));
    EXPECT_EQ(board::board[level.whirlCol][level.whirlRow], board::Whirlpool);
    EXPECT_NE(level.whirlCol, level.boatCol);
    EXPECT_NE(level.whirlRow, level.boatRow);

    // Every cell on page 0 shows the sprite of its code, pixel for pixel.
    for (int c = 1; c <= 9; ++c)
        for (int r = 1; r <= 8; ++r) {
            const platform::SpriteBlock* sprite = &board::tileSprite(board::board[c][r]);
            if (c == level.boatCol && r == level.boatRow) sprite = &board::boatSprite(level.boatDir);
            int x = board::colX[c], y = board::rowY[r];
            int width = sprite->words[0];
            platform::SpriteBlock shown;
            platform::setDrawPage(0);
            platform::captureBlock(x, y, x + width - 1, y + 30, shown);
            EXPECT_EQ(shown.words, sprite->words) << "cell " << c << "," << r;
        }
}

TEST_F(FirstLevel, TheSameScriptGivesTheSameBoardAndAnotherClockAnother) {
    auto boardAfter = [&](const std::string& text) {
        fs::remove(scores::ScoreFileName);   // each a first run
        runGame(text);
        return std::make_pair(board::board, std::vector<uint8_t>(platform::pagePixels(0),
                                                                 platform::pagePixels(0) + 640 * 350));
    };
    auto first = boardAfter(toTheCountdown);
    auto again = boardAfter(toTheCountdown);
    auto other = boardAfter("clock 15:42:07.31\n" + toTheCountdown);
    EXPECT_EQ(first.first, again.first);
    EXPECT_EQ(first.second, again.second);
    EXPECT_NE(first.first, other.first);
}

TEST_F(FirstLevel, PanelShowsThePointsNeededTheScoreAndTheLevel) {
    runGame(toTheEnd);
    EXPECT_EQ(game.pointsNeeded, 280);
    EXPECT_EQ(game.bonusPoints, 0);

    struct Field {
        int x1, y1, x2, y2, background;
        std::string text;
        int textX, textY;
    };
    const Field fields[] = {
        {558, 300, 608, 311, 12, " 280", 554, 297},
        {558, 315, 608, 326, 9, " 0", 554, 312},
        {558, 330, 608, 341, 9, " 0", 554, 327},
    };
    platform::setDrawPage(0);
    for (const Field& f : fields) {
        auto shown = region(0, f.x1, f.y1, f.x2, f.y2);
        int ink = 0;
        for (uint8_t a : shown) {
            ASSERT_TRUE(a == 0 || a == f.background) << f.text << " shows colour " << int(a);
            ink += a == 0;
        }
        EXPECT_GT(ink, 10) << f.text;
        platform::drawBox(f.x1, f.y1, f.x2, f.y2, f.background, true);
        state::drawGameText(f.text, f.textX, f.textY, state::run.colourPair0);
        EXPECT_EQ(region(0, f.x1, f.y1, f.x2, f.y2), shown) << f.text;
    }

    // "LEVEL: 1" in colour 1 over its shadow in colour 9, on white.
    auto label = region(0, 519, 283, 607, 294);
    std::map<int, int> colours;
    for (uint8_t a : label) ++colours[a];
    EXPECT_GT(colours[1], 20);
    EXPECT_GT(colours[9], 10);
    EXPECT_EQ(colours[1] + colours[9] + colours[15], int(label.size()));
    platform::drawBox(519, 283, 607, 294, 15, true);
    state::drawShadowedText("LEVEL: 1", 521, 279, state::run.colourPair1, state::run.colourPair9);
    EXPECT_EQ(region(0, 519, 283, 607, 294), label);
}

TEST_F(FirstLevel, ThePointerStaysOffTheBottomRowAndOnThePage) {
    // Pushed to the page's edges and corners while the title and the first
    // level are shown: only the bottom row is out of its reach.
    const struct {
        double at;
        int x, y, wantX, wantY;
    } cases[] = {
        {1.5, 320, 349, 320, 348}, {1.5, 639, 349, 639, 348}, {5, 320, 349, 320, 348},
        {5, 639, 349, 639, 348},   {5, 0, 0, 0, 0},           {5, 639, 0, 639, 0},
        {5, 0, 348, 0, 348},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " at " +
                     std::to_string(c.at));
        fs::remove(scores::ScoreFileName);
        const std::string script = c.at < 2 ? "" : throughTheFacts;
        char move[64];
        std::snprintf(move, sizeof move, "at %.1f move %d %d\nat %.1f close\n", c.at, c.x, c.y,
                      c.at + 0.1);
        runGame(script + move);
        const platform::MouseState& mouse = platform::mouseState();
        EXPECT_EQ(mouse.maxX, 639);
        EXPECT_EQ(mouse.maxY, 348);
        EXPECT_EQ(mouse.x, c.wantX);
        EXPECT_EQ(mouse.y, c.wantY);
    }
}

TEST_F(FirstLevel, ScoreFileIsMadeOnTheFirstRunAndLeftAloneAfterwards) {
    ASSERT_FALSE(fs::exists(scores::ScoreFileName));
    runGame(toTheEnd);
    std::string made = testsupport::readFile(scores::ScoreFileName);
    ASSERT_EQ(made.size(), 210u);
    for (int line = 0; line < 10; ++line) EXPECT_EQ(made.substr(line * 21 + 19, 2), "\r\n");

    // A table with a real entry in it survives the next start untouched.
    scores::loadScores();
    scores::scoreTable.hiName[1] = "ABC";
    scores::scoreTable.hiScore[1] = " 1234";
    ASSERT_TRUE(scores::saveScores());
    std::string saved = testsupport::readFile(scores::ScoreFileName);
    auto written = fs::last_write_time(scores::ScoreFileName);
    runGame(toTheEnd);
    EXPECT_EQ(testsupport::readFile(scores::ScoreFileName), saved);
    EXPECT_EQ(fs::last_write_time(scores::ScoreFileName), written);
}

// The characters that the cells from (row, column) of a page show, each
// in two colours of its own; '?' for a cell that shows none.
std::string cellRowText(const std::vector<uint8_t>& page, int row, int column, size_t length) {
    if (page.size() < size_t(640) * 350) return "";
    auto shows = [&](int code, int x0, int y0) {
        int colour[2] = {-1, -1};   // paper, ink
        for (int r = 0; r < platform::CharHeight; ++r)
            for (int b = 0; b < 8; ++b) {
                const bool ink = platform::characterSet[code * platform::CharHeight + r] & (0x80 >> b);
                const int got = page[size_t((y0 + r) * 640 + x0 + b)];
                if (colour[ink] == -1) colour[ink] = got;
                if (colour[ink] != got) return false;
            }
        return colour[0] != colour[1];
    };
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        char found = '?';
        for (int code = 32; code < 127 && found == '?'; ++code)
            if (shows(code, 8 * (column - 1 + int(i)), 14 * (row - 1))) found = char(code);
        text += found;
    }
    return text;
}

TEST_F(FirstLevel, AFirstRunShowsTheDirectionsBeforeTheFactsAndLaterRunsOnlyTheFacts) {
    std::vector<uint8_t> viewer, viewerSaved, facts, factsSaved, after;
    auto pageOf = [](const std::string& dump, int n) {
        std::string raw = testsupport::readFile(dump);
        if (raw.size() < 2u * 640 * 350) return std::vector<uint8_t>{};
        return std::vector<uint8_t>(raw.begin() + long(n) * 640 * 350,
                                    raw.begin() + long(n + 1) * 640 * 350);
    };
    runGame("at 2.5 dump viewer.raw\nat 3 key 27 1\nat 3.5 dump facts.raw\n"
            "at 4 click 300 200\nat 4.1 dump after.raw\nat 6 key 27 1\nat 6.5 key 121 21\n");
    viewer = pageOf("viewer.raw", 0);
    EXPECT_EQ(cellRowText(viewer, 2, 5, 24), " KELPAR GAME DIRECTIONS ");
    facts = pageOf("facts.raw", 0);
    EXPECT_EQ(cellRowText(facts, 6, 33, 12), " BOAT FACTS ");
    // The board before the viewer, before the facts and after them: the same.
    after = pageOf("after.raw", 0);
    EXPECT_EQ(pageOf("viewer.raw", 1), after);
    EXPECT_EQ(pageOf("facts.raw", 1), after);

    // The score file is there now: the next run goes straight to the facts.
    runGame("at 2.5 dump facts2.raw\nat 3 click 300 200\nat 3.1 dump after2.raw\nat 5 key 27 1\n"
            "at 5.5 key 121 21\n");
    EXPECT_EQ(cellRowText(pageOf("facts2.raw", 0), 6, 33, 12), " BOAT FACTS ");
    EXPECT_EQ(pageOf("facts2.raw", 1), pageOf("after2.raw", 0));
}

std::vector<shell::GameMoment> moments;

// The program keeps the game in progress from the moment a game begins to
// the moment it is over: a quit, a sunk boat's top ten, a closed window
// (which is no end of the game), and play again.
TEST_F(FirstLevel, TheFlowTellsWhenAGameBeginsAndWhenItIsOver) {
    using shell::GameMoment;
    shell::setGameMomentHook([](GameMoment moment) { moments.push_back(moment); });
    const std::vector<GameMoment> begun{GameMoment::Begins},
        over{GameMoment::Begins, GameMoment::Over};
    moments.clear();
    runGame(toTheEnd);
    EXPECT_EQ(moments, over);
    moments.clear();
    runGame(toTheCountdown);
    EXPECT_EQ(moments, begun);

    // The boat sails alone and sinks: over, before the top ten asks for the
    // initials (the second tone of 400 Hz).
    std::filesystem::remove("KELPAR.SCR");
    moments.clear();
    const auto sunk = testsupport::runInProcess(throughTheFacts, 60, shell::runProgram);
    EXPECT_EQ(moments, over);
    double prompt = 0;
    int seen = 0;
    for (const auto& tone : sunk.tones)
        if (tone.frequency == 400 && tone.durationTicks == 0.5 && ++seen == 2) {
            prompt = tone.startMicros / 1e6;
            break;
        }
    ASSERT_GT(prompt, 10);
    std::filesystem::remove("KELPAR.SCR");
    moments.clear();
    using testsupport::at;
    testsupport::runInProcess(throughTheFacts + at(prompt + 0.5, "type kjp") +
                                  at(prompt + 1, "key 13 28") + at(prompt + 3, "key 121 21") +
                                  at(prompt + 5, "key 121 21") + at(prompt + 6, "close"),
                              60, shell::runProgram);
    EXPECT_EQ(moments, (std::vector<GameMoment>{GameMoment::Begins, GameMoment::Over,
                                                GameMoment::Begins}));
    shell::setGameMomentHook(nullptr);
}

}  // namespace
