// The keyboard pointer's keys and the stops its arrows lead to.
#include <gtest/gtest.h>

#include <vector>

#include "host/key_pointer.h"

using namespace platform;

namespace {

// A 3 x 2 grid of cells 40 apart, and a row of two buttons below it.
const std::vector<PointerStop> stops = {{100, 100}, {140, 100}, {180, 100}, {100, 140},
                                        {140, 140}, {180, 140}, {110, 200}, {200, 200}};

// A stop need not share the start's row or column: down from (140, 140) leads to (110, 200), 30
// across, rather than (200, 200), 60 across. Right from (180, 100) finds nothing, though (200,
// 200) is 20 further right, because it lies 100 below. The start need not be a stop either.
TEST(KeyPointer, ArrowsGoToTheNextStopThatWay) {
    const struct {
        int x, y, dx, dy;
        bool found;
        PointerStop to;
    } cases[] = {
        {100, 100, 1, 0, true, {140, 100}},   {140, 100, -1, 0, true, {100, 100}},
        {140, 100, 0, 1, true, {140, 140}},   {180, 100, 1, 0, false, {}},
        {100, 100, 0, -1, false, {}},         {140, 140, 0, 1, true, {110, 200}},
        {180, 140, 0, 1, true, {200, 200}},   {110, 200, 1, 0, true, {200, 200}},
        {110, 200, 0, -1, true, {100, 140}},  {200, 200, 0, -1, true, {180, 140}},
        {300, 300, -1, 0, true, {200, 200}},  {123, 117, 1, 0, true, {140, 100}},
    };
    for (const auto& c : cases) {
        PointerStop to;
        EXPECT_EQ(nextStop(stops, c.x, c.y, c.dx, c.dy, to), c.found)
            << c.x << "," << c.y << " " << c.dx << "," << c.dy;
        // Where no stop is found only the return value is checked; what is left in the result is
        // not part of the rule.
        if (c.found) {
            EXPECT_EQ(to, c.to) << c.x << "," << c.y << " " << c.dx << "," << c.dy;
        }
    }
}

TEST(KeyPointer, F2SwitchesItAndWhileOnItsKeysAreMovesAndClicks) {
    setPointerStops(stops);
    KeyPointer pointer;
    PointerAction a;
    const BiosKey f2{0, 60}, space{' ', 57}, enter{13, 28}, backspace{8, 14}, del{0, 83},
        greyDelete{0xE0, 83}, rightArrow{0, 77}, letter{'a', 30}, esc{27, 1};
    // Off: only F2 is the pointer's.
    for (const BiosKey& k : {space, enter, backspace, rightArrow, letter, esc})
        EXPECT_FALSE(pointer.take(k, false, 0, 0, a));
    // From (130, 110) the stop (140, 100) is 10 away on both axes, nearer than any other.
    ASSERT_TRUE(pointer.take(f2, false, 130, 110, a));
    EXPECT_TRUE(pointer.on());
    EXPECT_EQ(a.kind, PointerAction::Move);   // to the nearest stop
    EXPECT_EQ((PointerStop{a.x, a.y}), (PointerStop{140, 100}));
    ASSERT_TRUE(pointer.take(rightArrow, false, 140, 100, a));
    EXPECT_EQ((PointerStop{a.x, a.y}), (PointerStop{180, 100}));
    // The key still counts as taken at the edge, so an arrow that moves nothing does not fall
    // through to the game.
    ASSERT_TRUE(pointer.take(rightArrow, false, 180, 100, a));   // the edge: no move
    EXPECT_EQ(a.kind, PointerAction::None);
    for (const BiosKey& k : {space, enter}) {
        ASSERT_TRUE(pointer.take(k, false, 180, 100, a));
        EXPECT_EQ(a.kind, PointerAction::Click);
        EXPECT_EQ(a.button, MouseButton::Left);
        EXPECT_EQ((PointerStop{a.x, a.y}), (PointerStop{180, 100}));
    }
    // Both Delete keys have scan code 83 and differ in the ascii byte, 0 or 0xE0, so each form
    // needs its own check.
    for (const BiosKey& k : {backspace, del, greyDelete}) {
        ASSERT_TRUE(pointer.take(k, false, 180, 100, a));
        EXPECT_EQ(a.kind, PointerAction::Click);
        EXPECT_EQ(a.button, MouseButton::Right);
    }
    // The game's other keys still reach it.
    EXPECT_FALSE(pointer.take(letter, false, 0, 0, a));
    EXPECT_FALSE(pointer.take(esc, false, 0, 0, a));
    // A held F2 switches once.
    EXPECT_TRUE(pointer.take(f2, true, 0, 0, a));
    EXPECT_TRUE(pointer.on());
    EXPECT_TRUE(pointer.take(f2, false, 0, 0, a));
    EXPECT_FALSE(pointer.on());
    EXPECT_FALSE(pointer.take(space, false, 0, 0, a));
    // The stops are shared beyond this pointer object, so they are emptied for the tests that run
    // after.
    setPointerStops({});
}

}  // namespace
