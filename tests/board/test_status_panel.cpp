// The value fields and the level label: what they hold and what they show.
#include <gtest/gtest.h>

#include <map>

#include "board/board_fixture.h"
#include "board/status_panel.h"
#include "state/state.h"
#include "toolkit/font_file.h"
#include "toolkit/font_text.h"

using state::game;

namespace {

// Checks the status panel through both the shared state and the pixels of page 0. The first test
// needs no machine, because numberText only turns a value into text. The fixture's tests set
// fields of game and level, call one board routine, then check what it stored and what it drew.
// fieldShows redraws the expected text over the page and looks for any change, while colours
// counts pixels for checks on ink and spill.
TEST(NumberText, LeadingSpaceOrSignAndNoPointForWholeNumbers) {
    // 9007199254740992 is 2^53, the end of the range in which a double holds every whole number
    // exactly; it must still print in full, without an exponent.
    const std::pair<double, const char*> cases[] = {
        {0, " 0"},          {5, " 5"},        {280, " 280"},   {-8, "-8"},
        {-100, "-100"},     {2.5, " 2.5"},    {9007199254740992.0, " 9007199254740992"},
        {123456789012.0, " 123456789012"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(board::numberText(value), text) << value;
}

class StatusPanel : public boardtest::BoardMachine {
protected:
    void SetUp() override {
        BoardMachine::SetUp();
        // These globals outlive a test, so each one starts from fresh values; run is reset before
        // loadFont, which stores the font in it.
        state::run = state::RunState{};
        state::run.colourPair0 = 0;
        // The same colour fills both nibbles: 1 + 16 = 17 here, 9 + 16 * 9 = 153 below.
        state::run.colourPair1 = 1 + 16;
        state::run.colourPair9 = 9 + 16 * 9;
        toolkit::loadFont(state::run.fontStore, "KELPAR", state::run.fontId, state::run.fontStatus);
        ASSERT_EQ(state::run.fontStatus, 0) << "KELPAR.JFT in the build folder";
        game = state::GameState{};
        state::level = state::LevelState{};
    }

    // The colours in a box of page 0 and how often each occurs.
    static std::map<int, int> colours(int x1, int y1, int x2, int y2) {
        std::map<int, int> seen;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) ++seen[platform::pagePixels(0)[y * 640 + x]];
        return seen;
    }
    // True when the box shows exactly what drawing `text` there now gives.
    static bool fieldShows(int boxY, int boxColour, const std::string& text) {
        // The copy is taken first because the redraw overwrites the page. Stray pixels that the
        // redraw doesn't touch are equal on both sides and go unnoticed.
        std::vector<uint8_t> before(platform::pagePixels(0), platform::pagePixels(0) + 640 * 350);
        platform::drawBox(558, boxY, 608, boxY + 11, boxColour, true);
        int x = 554, y = boxY - 3, colour = 0, font = state::run.fontId, scale = 1, mode = 0,
            direction = 0;
        toolkit::drawFontText(state::run.fontStore, text, x, y, colour, font, scale, mode,
                              direction);
        return std::equal(before.begin(), before.end(), platform::pagePixels(0));
    }
};

TEST_F(StatusPanel, ScoreStepAddsEightOrSixteenAndNeverLeavesTheScoreBelowZero) {
    struct Case {
        double score;
        int doublePoints;
        double after;
    } const cases[] = {{-8, 0, 0}, {0, 0, 8}, {100, 1, 116}, {-100 + 40, 0, 0}, {-8, 1, 8}};
    // A sum below zero is stored as 0: -60 + 8 = -52 gives 0, while -8 + 16 = 8 stands.
    for (const Case& c : cases) {
        game.score = c.score;
        game.bonusPoints = 75;
        state::level.doublePoints = c.doublePoints;
        board::scoreStep();
        EXPECT_EQ(game.score, c.after) << c.score << " " << c.doublePoints;
        EXPECT_TRUE(fieldShows(330, 9, board::numberText(c.after)));
        EXPECT_TRUE(fieldShows(315, 9, " 75"));
        // Guards against a font that draws nothing, which would make the fieldShows comparisons
        // pass on blank boxes.
        EXPECT_GT(colours(558, 330, 608, 341)[0], 5) << "digits inked";
    }
}

TEST_F(StatusPanel, PointsNeededFollowTheLevelAndScoreExceptInBonusRoundsAndAtThirty) {
    struct Case {
        int level, bonusRound;
        double score;
        double needed;
        const char* shown;
    } const cases[] = {
        {1, 0, 0, 280, " 280"},
        {7, 0, 1234, 1694, " 1694"},
        {12, 1, 3000, 3610, " NONE"},
        {30, 0, 9000, 10150, " NONE"},
    };
    // The cases fit score + 250 + 30 * level: 1234 + 250 + 210 = 1694. The sum is stored even
    // where the field shows NONE.
    for (const Case& c : cases) {
        game.level = c.level;
        game.bonusRound = c.bonusRound;
        game.score = c.score;
        game.bonusPoints = 40;
        board::showPointsNeeded();
        EXPECT_EQ(game.pointsNeeded, c.needed);
        EXPECT_EQ(game.bonusPoints, 0);
        EXPECT_TRUE(fieldShows(300, 12, c.shown)) << c.shown;
    }
}

TEST_F(StatusPanel, LevelLabelIsShadowedInsideItsBox) {
    for (int bonusRound : {0, 1}) {
        game.level = 7;
        game.bonusRound = bonusRound;
        // Colour 3 surrounds the label's box, so any spill lowers its count from 121 * 31 - 89 *
        // 12 = 2683.
        platform::drawBox(500, 270, 620, 300, 3, true);
        board::showLevelLabel();
        auto seen = colours(519, 283, 607, 294);
        EXPECT_GT(seen[1], 20);
        EXPECT_GT(seen[9], 10);
        EXPECT_EQ(seen[1] + seen[9] + seen[15], 89 * 12);
        // Nothing spills out of the box.
        auto around = colours(500, 270, 620, 300);
        EXPECT_EQ(around[3], 121 * 31 - 89 * 12);
        // Each stroke's shadow lies one pixel right of and below it.
        const uint8_t* page = platform::pagePixels(0);
        // The last row and column are left out because their diagonal neighbour lies outside the
        // box.
        for (int y = 283; y < 294; ++y)
            for (int x = 519; x < 607; ++x)
                if (page[y * 640 + x] == 1 && page[(y + 1) * 640 + x + 1] != 1) {
                    EXPECT_EQ(page[(y + 1) * 640 + x + 1], 9) << x << "," << y;
                }
    }
}

}  // namespace
