// The clock tick, the waits built on it and the time of day with its
// calendar, on the headless machine's virtual time.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>
#include <utility>

#include "support/scoped_machine.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "host/headless/headless_backend.h"
#include "platform/machine.h"

using namespace platform;
using platform::headless::HeadlessBackend;
using platform::Script;

namespace {

// Sets only the clock of the script. The default date lies in mid-month, so a test that runs past
// midnight without naming a date stays clear of a month's end.
Script startingAt(int h, int m, int s, int cc, int month = 1, int day = 15, int year = 1991) {
    Script script;
    script.clock = {h, m, s, cc, month, day, year};
    return script;
}

class Clock : public testing::Test {
protected:
    // Replaces the machine, so a test can call it again for another start time. The old machine is
    // destroyed first; assigning alone would build the new one while the old still existed. A
    // pointer copied from `machine` before the call is no longer valid after it.
    void start(Script script = {}) {
        scoped.reset();
        scoped = std::make_unique<testsupport::ScopedMachine<>>(
            testsupport::Start::PowerOn, std::move(script), testsupport::LongestRunMicros);
        // The first star goes through the unique_ptr, the second through ScopedMachine to the
        // backend it holds.
        machine = &**scoped;
    }
    void SetUp() override { start(); }
    void TearDown() override { scoped.reset(); }

    std::unique_ptr<testsupport::ScopedMachine<>> scoped;
    platform::headless::HeadlessBackend* machine = nullptr;
};

TEST_F(Clock, TicksBeginWhereTickCountChanges) {
    // Also after months and years of running, where tick x 65536 x 10^6
    // no longer fits in 64 bits.
    const int64_t ticks[] = {1, 2, 17, 18, 1000, 65543, 1573040, 200'000'000, 18'000'000'000};
    // The ticks must rise, as the clock is only moved forward. 200'000'000 is the first whose
    // product, about 1.31 x 10^19, is over the signed 64-bit limit of 9.22 x 10^18.
    for (int64_t tick : ticks) {
        const int64_t begin = tickStartMicros(tick);
        // One microsecond before a tick begins the count must still be the previous one, which
        // pins the boundary exactly.
        machine->waitUntil(begin - 1);
        EXPECT_EQ(tickCount(), tick - 1) << tick;
        machine->waitUntil(begin);
        EXPECT_EQ(tickCount(), tick) << tick;
    }
    // 18.2 ticks a second: tick 182 begins just short of 10 s.
    EXPECT_NEAR(tickStartMicros(182) / 1e6, 9.996, 0.001);
    // After some 31 years of ticks the start may differ from the plain product by no more than a
    // microsecond, so rounding errors must not add up.
    EXPECT_NEAR(double(tickStartMicros(18'000'000'000)), 18e9 * MicrosPerTick, 1.0);
}

TEST_F(Clock, WaitsCountTickChanges) {
    // Just before a tick ends, one tick change comes almost at once.
    machine->waitUntil(tickStartMicros(5) - 100);
    int64_t before = machine->nowMicros();
    waitTicks(1);
    EXPECT_EQ(machine->nowMicros() - before, 100);

    // At the very start of a tick, two changes take a full tick and more.
    before = machine->nowMicros();
    // The clock stands where tick 5 begins, so the second change is the beginning of tick 7.
    waitTicks(2);
    EXPECT_EQ(tickCount(), 7);
    EXPECT_GE(machine->nowMicros() - before, int64_t(MicrosPerTick));

    // Zero and negative waits return without moving the clock at all.
    before = machine->nowMicros();
    waitTicks(0);
    waitTicks(-3);
    waitSeconds(0);
    waitSeconds(-1);
    EXPECT_EQ(machine->nowMicros(), before);

    const int64_t ticks = tickCount();
    // Seconds become whole ticks with the fraction dropped: 18.2 gives 18 and 36.4 gives 36, so
    // the two waits together make 54.
    waitSeconds(1);
    EXPECT_EQ(tickCount() - ticks, 18);
    waitSeconds(2);
    EXPECT_EQ(tickCount() - ticks, 54);
}

struct Rounding {
    int h, m, s, cc;
    const char* shown;
};

TEST_F(Clock, TimeOfDayIsRoundedToTheNearestSecondWithoutHourWrap) {
    // Half a second rounds up and 49 hundredths do not. The carry runs through minutes and hours,
    // but 23:59:59.50 becomes 24:00:00, not 00:00:00.
    const Rounding cases[] = {
        {10, 20, 30, 50, "10:20:31"}, {10, 20, 30, 49, "10:20:30"}, {9, 59, 59, 60, "10:00:00"},
        {23, 59, 59, 50, "24:00:00"}, {0, 0, 0, 0, "00:00:00"},
    };
    for (const Rounding& c : cases) {
        start(startingAt(c.h, c.m, c.s, c.cc));
        EXPECT_EQ(timeOfDay(), c.shown);
    }
}

TEST_F(Clock, TimeOfDayMovesOnOnlyWithTheTick) {
    start(startingAt(10, 20, 30, 0));
    machine->waitUntil(tickStartMicros(3));
    const TimeOfDay first = currentTime();
    machine->waitUntil(tickStartMicros(4) - 1);
    // Almost 21.97 hundredths have passed, yet the reading stays at tick 3's beginning: 3 x 5.4925
    // = 16.48, cut to 16.
    const TimeOfDay second = currentTime();
    EXPECT_EQ(first.hundredth, second.hundredth);
    EXPECT_EQ(secondsSinceMidnight(), secondsSinceMidnight());
    machine->waitUntil(tickStartMicros(4));
    // Tick 4 is 21.97 hundredths after the start.
    EXPECT_EQ(currentTime().hundredth, 21);
    EXPECT_EQ(first.hundredth, 16);
}

// The time of day as a number is the rounded count of the calendar time,
// through the half second before midnight (86400) and on into the next day;
// its text is the two-digit print of each field.
TEST_F(Clock, TheTimeOfDayAsANumberMatchesItsTextAndTheCalendar) {
    start(startingAt(23, 59, 58, 30));
    std::vector<int> seen;
    // Steps of 9 ms are much shorter than a tick of about 55 ms, so no reading is skipped.
    for (int64_t at = 0; at <= 4'000'000; at += 9'000) {
        machine->waitUntil(at);
        const TimeOfDay t = currentTime();
        const int expected = t.hour * 3600 + t.minute * 60 + t.second + (t.hundredth >= 50);
        ASSERT_EQ(timeOfDaySeconds(), expected) << at;
        ASSERT_EQ(timeOfDayText(timeOfDaySeconds()), timeOfDay()) << at;
        if (seen.empty() || seen.back() != expected) seen.push_back(expected);
    }
    // From 58.30 s the rounded count changes at each half second, and at midnight it also falls
    // from 86400 to 0. The run ends near 00:00:02.30, which still rounds to 2.
    EXPECT_EQ(seen, (std::vector<int>{86398, 86399, 86400, 0, 1, 2}));
    char printed[16];
    // The upper bound is included because 86400 is a valid count, printed as 24:00:00.
    for (int seconds = 0; seconds <= 86400; ++seconds) {
        std::snprintf(printed, sizeof printed, "%02d:%02d:%02d", seconds / 3600,
                      seconds / 60 % 60, seconds % 60);
        ASSERT_EQ(timeOfDayText(seconds), printed);
    }
}

TEST_F(Clock, SecondsSinceMidnightKeepsTheHundredths) {
    start(startingAt(10, 20, 30, 50));
    EXPECT_EQ(secondsSinceMidnight(), 37230.5f);
    start(startingAt(23, 59, 59, 99));
    // Floats of this size lie 1/128 apart, so 86399.99 has no exact value. The expected number is
    // built in float arithmetic too, so that the exact comparison can hold.
    EXPECT_EQ(secondsSinceMidnight(), float(86399) + 99.0f / 100.0f);
}

struct DayChange {
    int month, day, year;
    const char* next;
};

TEST_F(Clock, MidnightMovesTheDateOnByTheCalendar) {
    // The February rows cover the leap year rule: 1992 and 2000 have a 29th, while 1900, divisible
    // by 100 but not by 400, has none.
    const DayChange cases[] = {
        {1, 15, 1991, "01-16-1991"}, {1, 31, 1991, "02-01-1991"}, {2, 28, 1991, "03-01-1991"},
        {2, 28, 1992, "02-29-1992"}, {2, 28, 1900, "03-01-1900"}, {2, 28, 2000, "02-29-2000"},
        {4, 30, 1991, "05-01-1991"}, {12, 31, 1999, "01-01-2000"},
    };
    for (const DayChange& c : cases) {
        start(startingAt(23, 59, 59, 0, c.month, c.day, c.year));
        EXPECT_EQ(timeOfDay(), "23:59:59");
        machine->waitUntil(2'000'000);
        // At 2 s the last tick began at about 1.98 s, so the time is 00:00:00.98 and shows as
        // 00:00:01 only through rounding.
        EXPECT_EQ(timeOfDay(), "00:00:01");
        EXPECT_EQ(dateText(), c.next);
    }
}

TEST_F(Clock, SetTimeOfDayMovesOnlyThisProgramsClock) {
    start(startingAt(10, 0, 0, 0, 3, 1, 1991));
    machine->waitUntil(5'000'000);
    // The new time counts from the current tick. Two seconds later 36 ticks have passed, 1.98 s,
    // which rounds to 08:30:17.
    setTimeOfDay("08:30:15");
    EXPECT_EQ(timeOfDay(), "08:30:15");
    EXPECT_EQ(currentTime().hundredth, 0);
    EXPECT_EQ(dateText(), "03-01-1991");
    machine->waitUntil(7'000'000);
    EXPECT_EQ(timeOfDay(), "08:30:17");

    // The machine's own clock was never touched: a fresh start reads it again.
    EXPECT_EQ(machine->wallClockAtStart().hour, 10);
    // This drops the set time, so the reading is again the machine's start time plus the 7 s it
    // has run.
    resetClockState();
    EXPECT_EQ(timeOfDay(), "10:00:07");
}

TEST_F(Clock, SetTimeOfDayIgnoresMalformedTexts) {
    start(startingAt(10, 0, 0, 0));
    // "24:00:01" is refused, but "24:00:00" has to be accepted, since timeOfDay itself can return
    // it. The clock does not move during the loop, so a text that took effect would show at once.
    for (const char* bad : {"", "abc", "12:00", "12:00:00:00", "24:00:01", "25:00:00", "12:60:00", "12:00:60",
                            "1x:00:00", "12:00:00 ", "-1:00:00"}) {
        setTimeOfDay(bad);
        EXPECT_EQ(timeOfDay(), "10:00:00") << '"' << bad << '"';
    }
}

TEST_F(Clock, TheTimeReadHalfASecondBeforeMidnightCanBeSetBack) {
    start(startingAt(23, 59, 59, 60, 6, 10, 1991));
    const std::string saved = timeOfDay();
    ASSERT_EQ(saved, "24:00:00");
    // This passes the real midnight, so the date is already the 11th when the saved text is set.
    // 24:00:00 then means the start of that day and must not move the date on once more.
    machine->waitUntil(1'000'000);
    setTimeOfDay(saved);
    EXPECT_EQ(timeOfDay(), "00:00:00");
    EXPECT_EQ(dateText(), "06-11-1991");
}

TEST_F(Clock, SetTimeOfDayJustBeforeMidnightKeepsTheDate) {
    start(startingAt(0, 0, 5, 0, 6, 10, 1991));
    // Setting the clock forward crosses no midnight, so the date stays; the two seconds that
    // follow do cross it and move the date by one day.
    setTimeOfDay("23:59:59");
    EXPECT_EQ(dateText(), "06-10-1991");
    machine->waitUntil(2'000'000);
    EXPECT_EQ(timeOfDay(), "00:00:01");
    EXPECT_EQ(dateText(), "06-11-1991");
}

}  // namespace
