// Board coordinates, cell drawing and the sprites of cell codes and headings.
#include <gtest/gtest.h>

#include "board/board.h"
#include "board_fixture.h"
#include "support/heading_names.h"

using namespace board;

namespace {

class Board : public boardtest::BoardMachine {};

TEST_F(Board, PixelTables) {
    struct Case {
        const std::array<int, 51>* table;
        int k, value;
    } cases[] = {
        {&colX, 0, 0},   {&colX, 1, 235},  {&colX, 9, 563},  {&colX, 10, 604},
        {&colX, 12, 686}, {&colX, 13, 0},  {&rowY, 0, 0},    {&rowY, 1, 25},
        {&rowY, 8, 242}, {&rowY, 9, 273},  {&rowY, 13, 397}, {&rowY, 14, 0},
    };
    for (const Case& c : cases) EXPECT_EQ((*c.table)[c.k], c.value) << c.k;
    EXPECT_EQ(meterX[0], 0);
    EXPECT_EQ(meterX[1], 228);
    EXPECT_EQ(meterX[20], 494);
    EXPECT_EQ(meterX[29], 620);
    EXPECT_EQ(meterX[30], 0);
}

TEST_F(Board, CellsTileTheBoardAreaWithoutGaps) {
    // Every cell put in turn: the board area (235,25)-(603,272) is covered
    // exactly, each cell by its own block, and nothing outside is touched.
    const platform::SpriteBlock& rock = state::sprites.tileRock;
    for (int c = 1; c <= Columns; ++c)
        for (int r = 1; r <= Rows; ++r) drawCell(c, r, rock);
    for (int c = 1; c <= Columns; ++c)
        for (int r = 1; r <= Rows; ++r) ASSERT_TRUE(testsupport::cellShows(c, r, rock));
    const uint8_t* page = platform::pagePixels(0);
    auto at = [&](int x, int y) { return int(page[y * platform::ScreenWidth + x]); };
    EXPECT_EQ(at(234, 100), 0);
    EXPECT_EQ(at(604, 100), 0);
    EXPECT_EQ(at(400, 24), 0);
    EXPECT_EQ(at(400, 273), 0);
    EXPECT_NE(at(603, 272), 0);   // the last pixel of cell (9, 8)
}

TEST_F(Board, CellCodesShowTheirSprites) {
    using S = resources::SpriteSheet;
    struct Case {
        int code;
        platform::SpriteBlock S::*sprite;
    } cases[] = {
        {Empty, &S::tileWater},
        {BendLeftTop, &S::tileBendLeftTop},
        {BendLeftBottom, &S::tileBendLeftBottom},
        {BendTopRight, &S::tileBendTopRight},
        {BendBottomRight, &S::tileBendBottomRight},
        {StraightVertical, &S::tileStraightVertical},
        {StraightHorizontal, &S::tileStraightHorizontal},
        {Crossing, &S::tileCrossing},
        {BonusVertical, &S::tileBonusVertical},
        {BonusHorizontal, &S::tileBonusHorizontal},
        {Rock, &S::tileRock},
        {Whirlpool, &S::tileWhirlpoolA},
        {BigBonus, &S::tileBigBonus},
        {Penalty, &S::tilePenaltyA},
        {EndSquare, &S::tileEndSquare},
        {RenewingBonus, &S::tileRenewingBonus},
        // Codes without a picture of their own show water.
        {11, &S::tileWater},
        {16, &S::tileWater},
        {17, &S::tileWater},
        {OtherBoat, &S::tileWater},
        {-1, &S::tileWater},
        {1000, &S::tileWater},
    };
    for (const Case& c : cases)
        EXPECT_EQ(&tileSprite(c.code), &(state::sprites.*c.sprite)) << "code " << c.code;

    // A heading field that holds none of the four shows the boat pointing up.
    struct HeadingCase {
        Heading heading;
        platform::SpriteBlock S::*sprite;
    };
    const HeadingCase headings[] = {
        {Heading::Up, &S::boatUp},     {Heading::Right, &S::boatRight},
        {Heading::Down, &S::boatDown}, {Heading::Left, &S::boatLeft},
        {Heading{}, &S::boatUp},       {static_cast<Heading>(5), &S::boatUp},
    };
    for (const HeadingCase& h : headings)
        EXPECT_EQ(&boatSprite(h.heading), &(state::sprites.*h.sprite)) << headingName(h.heading);
}

// A click turns a boat a quarter clockwise; a board cell gives a heading
// back only when it holds 1..4, as it does under the boat in a countdown.
TEST(Headings, TurnClockwiseAndComeBackFromACellOnlyAsOneToFour) {
    EXPECT_EQ(nextClockwise(Heading::Up), Heading::Right);
    EXPECT_EQ(nextClockwise(Heading::Right), Heading::Down);
    EXPECT_EQ(nextClockwise(Heading::Down), Heading::Left);
    EXPECT_EQ(nextClockwise(Heading::Left), Heading::Up);
    for (Heading h : {Heading::Up, Heading::Right, Heading::Down, Heading::Left}) {
        EXPECT_EQ(headingFromCell(headingNumber(h)), h);
        EXPECT_TRUE(isHeading(h));
    }
    for (int value : {int(Empty), 5, -1, int(Rock), int(OtherBoat)}) {
        EXPECT_EQ(headingFromCell(value), std::nullopt) << value;
        EXPECT_FALSE(isHeading(static_cast<Heading>(value))) << value;
    }
}

}  // namespace
