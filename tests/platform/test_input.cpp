// The keyboard buffer, the toggle keys and the mouse driver as the program
// polls them, on the headless machine.
#include <gtest/gtest.h>

#include <array>
#include <utility>

#include "support/scoped_machine.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "host/headless/headless_backend.h"
#include "platform/input.h"
#include "platform/machine.h"
#include "platform/screen.h"

using namespace platform;
using platform::headless::HeadlessBackend;
using platform::Script;

namespace {

// The outputs of one pollInput call. They start at -1, a value no test expects, so an output left
// unwritten fails its check instead of passing for "nothing pressed".
struct Poll {
    int ascii = -1, scan = -1, left = -1, right = -1;
};

// Each call uses up what it reports, one key and both press counts, and moves the machine's clock
// on by 4 ms. A test that checks several fields of one poll must therefore keep the result.
Poll poll() {
    Poll p;
    pollInput(p.ascii, p.scan, p.left, p.right);
    return p;
}

class Input : public testing::Test {
protected:
    // The script goes in through the constructor because the machine is built with it, so a
    // derived fixture schedules its events by passing a script here.
    explicit Input(Script script = {})
        : machine(testsupport::Start::PowerOn, std::move(script), 3'600'000'000) {}

    // Static, since derived fixtures call it for the base constructor's argument, before the
    // object exists. Seconds become microseconds: 0.01 gives 10000.
    static Script scriptWithKeyAt(double seconds) {
        Script s;
        platform::ScriptEvent key;
        key.atMicros = int64_t(seconds * 1e6);
        key.kind = platform::EventKind::Key;
        key.ascii = 13;
        key.scan = 28;
        s.events.push_back(key);
        return s;
    }

    testsupport::ScopedMachine<> machine;
};

TEST_F(Input, PressesAreCountedPerButtonUntilThatButtonIsQueried) {
    int buttons = 0;
    resetMouse(buttons);
    EXPECT_EQ(buttons, 2);
    mouseButtonDown(MouseButton::Left);
    mouseButtonDown(MouseButton::Left);
    mouseButtonDown(MouseButton::Right);
    Poll first = poll();
    EXPECT_EQ(first.left, 2);
    EXPECT_EQ(first.right, 1);
    Poll second = poll();
    EXPECT_EQ(second.left, 0);
    EXPECT_EQ(second.right, 0);
    EXPECT_EQ(second.ascii, 0);
    EXPECT_EQ(second.scan, 0);
}

TEST_F(Input, EachPollIsOnePassOfFourMilliseconds) {
    // Only the difference counts, so the clock's starting value does not matter: two polls of 4000
    // microseconds make 8000.
    const int64_t before = machine->nowMicros();
    poll();
    poll();
    EXPECT_EQ(machine->nowMicros() - before, 8000);
}

TEST_F(Input, BufferHoldsFifteenKeysAndDropsTheRest) {
    // The keys run from 'a' to 'q'. The oldest fifteen, 'a' to 'o', come out in order; the late
    // 'p' and 'q' are lost.
    for (int i = 0; i < 17; ++i) pushKey(uint8_t('a' + i), 30);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(poll().ascii, 'a' + i) << "key " << i;
    Poll after = poll();
    EXPECT_EQ(after.ascii, 0);
    EXPECT_EQ(after.scan, 0);
}

TEST_F(Input, FlushKeysEmptiesTheBufferButKeepsMousePresses) {
    int buttons = 0;
    resetMouse(buttons);
    pushKey('x', 45);
    mouseButtonDown(MouseButton::Left);
    flushKeys();
    Poll p = poll();
    EXPECT_EQ(p.ascii, 0);
    EXPECT_EQ(p.left, 1);
}

TEST_F(Input, CursorKeysOfBothBlocksPollAlike) {
    pushKey(0xE0, 72);   // separate cursor block, enhanced keyboard
    pushKey(0, 72);      // numeric pad
    pushKey(0xE0, 0);    // the character 224 typed with Alt and the pad
    // Declarators are initialised from left to right, so the polls match the order of the pushes.
    // A leading 0xE0 reads as 0 only when a scan code comes with it; with scan 0 it is a real
    // character.
    Poll grey = poll(), pad = poll(), alpha = poll();
    EXPECT_EQ(grey.ascii, 0);
    EXPECT_EQ(grey.scan, 72);
    EXPECT_EQ(pad.ascii, 0);
    EXPECT_EQ(pad.scan, 72);
    EXPECT_EQ(alpha.ascii, 0xE0);
}

TEST_F(Input, InsertKeyFlipsTheToggleEvenWhenTheBufferIsFull) {
    int ins, caps, num, scroll;
    readToggleKeys(ins, caps, num, scroll);
    EXPECT_EQ(ins, 0);
    pushKey(0, 82);
    readToggleKeys(ins, caps, num, scroll);
    EXPECT_EQ(ins, -1);
    // The first Insert key is still in the buffer, as nothing has polled it, so these fifteen more
    // than fill it.
    for (int i = 0; i < 15; ++i) pushKey('a', 30);
    pushKey(0, 82);   // dropped from the buffer, but the toggle flips
    readToggleKeys(ins, caps, num, scroll);
    EXPECT_EQ(ins, 0);
    // Other keys with scan 82 (the pad's "0" with Num Lock) do not flip it.
    pushKey('0', 82);
    readToggleKeys(ins, caps, num, scroll);
    EXPECT_EQ(ins, 0);
}

TEST_F(Input, ToggleKeysReadBackAsWritten) {
    writeToggleKeys(-1, 0, -1, 0);
    int ins, caps, num, scroll;
    readToggleKeys(ins, caps, num, scroll);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ((std::array{ins, caps, num, scroll}), (std::array{-1, 0, -1, 0}));
    // The opposite pattern, so that each key is seen both on and off.
    writeToggleKeys(0, -1, 0, -1);
    readToggleKeys(ins, caps, num, scroll);
    EXPECT_EQ((std::array{ins, caps, num, scroll}), (std::array{0, -1, 0, -1}));
}

class KeyDuringWait : public Input {
protected:
    KeyDuringWait() : Input(scriptWithKeyAt(0.01)) {}
};

TEST_F(KeyDuringWait, IsReportedByTheNextPoll) {
    waitTicks(2);
    Poll p = poll();
    EXPECT_EQ(p.ascii, 13);
    EXPECT_EQ(p.scan, 28);
}

TEST_F(KeyDuringWait, IsGoneAfterFlushKeys) {
    // The wait must come first: the key arrives at 10 ms, and an earlier flush would find nothing
    // to remove.
    waitTicks(2);
    flushKeys();
    EXPECT_EQ(poll().scan, 0);
}

TEST_F(KeyDuringWait, WaitKeyTakesItAndLeavesMousePresses) {
    int buttons = 0;
    resetMouse(buttons);
    mouseButtonDown(MouseButton::Left);
    waitKey();
    // The mouse press was already there, so reaching 10000 shows that waitKey held out for the
    // scripted key and was not ended by the button.
    EXPECT_GE(machine->nowMicros(), 10000);
    Poll p = poll();
    EXPECT_EQ(p.scan, 0);
    EXPECT_EQ(p.left, 1);
}

class NoMouseDriver : public Input {
protected:
    static Script noMouse() {
        Script s;
        s.mouse = false;
        return s;
    }
    NoMouseDriver() : Input(noMouse()) {}
};

TEST_F(NoMouseDriver, EveryMouseCallDoesNothing) {
    // Starts at 7 so that the 0 must come from resetMouse, which still reports its button count
    // without a driver.
    int buttons = 7;
    resetMouse(buttons);
    EXPECT_EQ(buttons, 0);
    setGraphicsMode();
    showMouse();
    EXPECT_FALSE(pointerShown());
    mouseMovedTo(10, 10);
    mouseButtonDown(MouseButton::Left);
    // Unlikely values, to show that getMousePosition leaves its outputs untouched here.
    int x = -5, y = -6;
    getMousePosition(x, y);
    EXPECT_EQ(x, -5);
    EXPECT_EQ(y, -6);
    EXPECT_EQ(poll().left, 0);
}

TEST_F(Input, PointerHidesAfterResetAndCountsNestedHides) {
    setGraphicsMode();
    int buttons = 0;
    resetMouse(buttons);
    EXPECT_FALSE(pointerShown());
    const uint64_t changes = screen().changes;
    showMouse();
    EXPECT_TRUE(pointerShown());
    EXPECT_GT(screen().changes, changes);
    showMouse();   // no further than shown
    hideMouse();
    EXPECT_FALSE(pointerShown());
    // A second hide nests, so the next showMouse only undoes this one and it takes another to
    // bring the pointer back.
    hideMouse();
    showMouse();
    EXPECT_FALSE(pointerShown());
    showMouse();
    EXPECT_TRUE(pointerShown());
    setTextMode();
    EXPECT_FALSE(pointerShown());
}

TEST_F(Input, MovingTheShownPointerRepaintsButAHiddenOneDoesNot) {
    setGraphicsMode();
    int buttons = 0;
    resetMouse(buttons);
    uint64_t changes = screen().changes;
    mouseMovedTo(10, 10);
    EXPECT_EQ(screen().changes, changes);
    showMouse();
    // Read again because showMouse itself raises the count; with the old value the last check
    // would pass even if the move painted nothing.
    changes = screen().changes;
    mouseMovedTo(20, 20);
    EXPECT_GT(screen().changes, changes);
}

TEST_F(Input, PointerStaysInsideItsRange) {
    int buttons = 0;
    resetMouse(buttons);
    int x = 0, y = 0;
    getMousePosition(x, y);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 175);

    // Corners given the wrong way round are swapped; the pointer moves in.
    setMouseRange(100, 50, 10, 20);
    // The range is now x 10 to 100 and y 20 to 50, so the pointer at 320,175 is pulled to the
    // nearest corner, 100,50.
    getMousePosition(x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);

    // Each axis is limited on its own: -5,400 becomes 10,50 and 639,0 becomes 100,20, while 60,30
    // lies inside and stays.
    struct Move {
        int toX, toY, wantX, wantY;
    } moves[] = {{-5, 400, 10, 50}, {60, 30, 60, 30}, {639, 0, 100, 20}};
    for (const Move& m : moves) {
        mouseMovedTo(m.toX, m.toY);
        getMousePosition(x, y);
        EXPECT_EQ(x, m.wantX) << m.toX << "," << m.toY;
        EXPECT_EQ(y, m.wantY) << m.toX << "," << m.toY;
    }

    // A reset gives back the whole page and the centre.
    resetMouse(buttons);
    // The last pixel of the 640 by 350 page; under the earlier range this move would stop at
    // 100,50.
    mouseMovedTo(639, 349);
    getMousePosition(x, y);
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, 349);
}

}  // namespace
