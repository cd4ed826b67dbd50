#include "board/random.h"

#include <cstring>
#include <utility>

#include "platform/clock.h"

namespace board {

namespace {
constexpr uint32_t StateMask = 0xFFFFFF;   // 24 bits
constexpr double StateRange = 16777216.0;

// The bits of a double (std::bit_cast, which not every standard library
// that builds the game has yet).
uint64_t bitsOf(double value) {
    uint64_t bits = 0;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
}  // namespace

uint32_t nextState(uint32_t state) {
    return static_cast<uint32_t>((static_cast<uint64_t>(state) * 16598013u + 12820163u) & StateMask);
}

uint32_t reseededState(uint32_t state, float secondsSinceMidnight) {
    // The time of day as the single-precision count of seconds, widened to
    // double; the exclusive-or of its two high words (sign, exponent and top
    // of the mantissa) becomes the middle and high bytes of the state.  The
    // low byte stays, so two reseeds in one clock step still differ.
    const double seconds = static_cast<double>(secondsSinceMidnight);
    // Bytes 4-5 and 6-7 of the little-endian layout are bits 32..47 and 48..63.
    const uint64_t bits = bitsOf(seconds);
    const uint32_t word45 = static_cast<uint32_t>((bits >> 32) & 0xFFFF);
    const uint32_t word67 = static_cast<uint32_t>(bits >> 48);
    return (state & 0xFF) | ((word45 ^ word67) << 8);
}

int drawnFrom(uint32_t state, int m) { return static_cast<int>(state / StateRange * m); }

void shuffleNumbers(int n, std::vector<int>& table, uint32_t& state, float secondsSinceMidnight) {
    if (n < 0) n = 0;
    table.assign(static_cast<size_t>(n) + 1, 0);
    for (int i = 1; i <= n; ++i) table[i] = i;
    state = reseededState(state, secondsSinceMidnight);
    for (int i = 1; i <= n; ++i) {
        state = nextState(state);
        const int j = drawnFrom(state, n) + 1;
        std::swap(table[i], table[j]);
    }
}

double nextRandom() {
    randomState = nextState(randomState);
    return randomState / StateRange;
}

void reseedFromClock() { randomState = reseededState(randomState, platform::secondsSinceMidnight()); }

void shuffleNumbers(int n, std::vector<int>& table) {
    shuffleNumbers(n, table, randomState, platform::secondsSinceMidnight());
}

int drawFrom(int m, bool reseeded) {
    if (reseeded) reseedFromClock();
    randomState = nextState(randomState);
    return drawnFrom(randomState, m);
}

}  // namespace board
