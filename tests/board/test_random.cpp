// The 24-bit generator, its reseed from the time of day and the shuffle.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "board/random.h"
#include "board_fixture.h"
#include "platform/clock.h"

using namespace board;

namespace {

class Random : public boardtest::BoardMachine {};

TEST_F(Random, FirstDrawFromTheStartState) {
    randomState = 327680;
    EXPECT_EQ(nextRandom(), 11837123.0 / 16777216.0);
    EXPECT_EQ(randomState, 11837123u);
    EXPECT_DOUBLE_EQ(11837123.0 / 16777216.0, 0.7055475115776062);
}

TEST_F(Random, StateStaysWithin24Bits) {
    randomState = 0xFFFFFF;
    for (int i = 0; i < 1000; ++i) {
        const double x = nextRandom();
        ASSERT_LT(randomState, 1u << 24);
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
    }
}

// 36000 s is 0x40E1940000000000 as a double: words 0x9400 ^ 0x40E1 = 0xD4E1.
// 36000.5 s sets the mantissa bit of 2^-1 as well: 0x9410 ^ 0x40E1 = 0xD4F1.
TEST_F(Random, ReseedMixesTheClockIntoTheMiddleBits) {
    struct Case {
        int cc;
        uint32_t middle;
    } cases[] = {{0, 0xD4E1}, {50, 0xD4F1}};
    for (const Case& c : cases) {
        start(10, 0, 0, c.cc);
        randomState = 0xABCD5A;
        reseedFromClock();
        EXPECT_EQ(randomState, (c.middle << 8) | 0x5A) << c.cc;
    }
}

TEST_F(Random, TwoReseedsInOneClockStepDrawDifferently) {
    randomState = 327680;
    reseedFromClock();
    const double first = nextRandom();
    reseedFromClock();
    const double second = nextRandom();
    EXPECT_NE(first, second);
}

TEST_F(Random, ReseededDrawIgnoresTheOldMiddleBits) {
    // Two states that differ only in bits 8..23: a reseeded draw is the
    // same for both, a draw that continues the sequence need not be.
    const uint32_t a = 0x123477, b = 0xFEDC77;
    randomState = a;
    const int reseededA = drawFrom(1000, true);
    randomState = b;
    const int reseededB = drawFrom(1000, true);
    EXPECT_EQ(reseededA, reseededB);
    randomState = a;
    const int plainA = drawFrom(1000, false);
    randomState = b;
    const int plainB = drawFrom(1000, false);
    EXPECT_NE(plainA, plainB);
}

TEST_F(Random, DrawsCoverZeroToMMinusOne) {
    for (int m : {1, 3, 7, 9}) {
        std::vector<int> seen(m, 0);
        for (int i = 0; i < 2000; ++i) {
            const int k = drawFrom(m, i % 2 == 0);
            ASSERT_GE(k, 0);
            ASSERT_LT(k, m);
            ++seen[k];
        }
        EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n > 0; })) << m;
    }
}

TEST_F(Random, ShuffleIsAPermutationOfOneToN) {
    for (int n : {1, 2, 8, 9, 33}) {
        std::vector<int> table(50, -1);   // old contents are dropped
        for (int round = 0; round < 20; ++round) {
            shuffleNumbers(n, table);
            ASSERT_EQ(table.size(), size_t(n) + 1);
            EXPECT_EQ(table[0], 0);
            std::vector<int> sorted(table.begin() + 1, table.end());
            std::sort(sorted.begin(), sorted.end());
            for (int i = 0; i < n; ++i) ASSERT_EQ(sorted[i], i + 1) << "n " << n;
            machine->waitUntil(platform::tickStartMicros(platform::tickCount() + 1));
        }
    }
}

TEST_F(Random, ShuffleDependsOnTheClock) {
    // The same state at two times of day gives two orders (one reseed).
    randomState = 327680;
    std::vector<int> first, second;
    shuffleNumbers(9, first);
    machine->waitUntil(platform::tickStartMicros(platform::tickCount() + 1));
    randomState = 327680;
    shuffleNumbers(9, second);
    EXPECT_NE(first, second);
    // And the same state at the same time gives the same order again.
    randomState = 327680;
    std::vector<int> again;
    shuffleNumbers(9, again);
    EXPECT_EQ(second, again);
}

}  // namespace
