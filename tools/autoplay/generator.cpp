/*
 * Replays the game's random numbers to deal refills and levels and to place the whirlpool, and
 * works backwards from a seen board to the generator's state. The state has 24 bits, and a reseed
 * replaces the upper 16 with a word made from the time of day, so only the low byte carries over.
 * The forward functions start from a known low byte; the identify functions try all 256 at each
 * candidate moment and keep those whose deal agrees with the board. Each draw advances the state,
 * so the number and order of draws must not change. Moments are microseconds, turned into clock
 * ticks for the time of day.
 */
#include "generator.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace autoplay {

namespace {

// The PC timer's rate and divisor: about 18.2 ticks a second, each lasting some 54925
// microseconds.
constexpr int64_t TimerHz = 1193182, TicksDivisor = 65536;
constexpr int64_t ToneMicros = 5493;   // the 0.1-tick tone of a refilled cell
constexpr int PlacementTries = 4096;   // the game's tries before it looks cell by cell
constexpr int64_t PollMicros = 4000;   // the virtual time a pass of the play loop takes

// The 16 bits a reseed puts into the state at the time of day `h`: the
// single-precision count of seconds, widened to double, its two high words
// combined.
uint32_t reseedWord(int64_t h) {
    // Hundredths wrap at midnight. One second is 1.0, whose double has the high words 3FF0 and
    // 0000 in hexadecimal, giving 3FF0. The low 32 bits, which take the last three mantissa bits
    // of the float, have no effect, so around noon the word changes only every 1/32 second.
    const int64_t inDay = h % (24LL * 360000);
    const double seconds = static_cast<double>(static_cast<float>(inDay / 100) +
                                               static_cast<float>(inDay % 100) / 100.0f);
    uint64_t bits = 0;
    std::memcpy(&bits, &seconds, sizeof bits);
    return uint32_t((bits >> 32) & 0xFFFF) ^ uint32_t(bits >> 48);
}

struct Generator {
    uint32_t state;
    int64_t start;   // the time of day at the machine's start, in hundredths
    int draw(int m, bool reseeded, int64_t micros) {
        // The low byte survives the reseed, and the low byte of the next state depends on it
        // alone. That byte therefore follows the number of draws, whatever the clock says.
        if (reseeded) state = (state & 0xFF) | (reseedWord(hundredthsAt(start, micros)) << 8);
        state = uint32_t((uint64_t(state) * 16598013u + 12820163u) & 0xFFFFFF);
        // The state is below 2^24, so the result runs from 0 to m - 1. From state 0 the next is
        // 12820163, about 0.764 of the range, which gives 6 for m = 9.
        return int(state / 16777216.0 * m);
    }
};

// The refill dealt into `sea`; false as soon as a cell differs from what
// `seen` shows (when given).
bool deal(Board& sea, const RefillInput& in, Generator& g, int64_t t0, const Board* seen) {
    auto agrees = [&](int c, int r) {
        if (!seen) return true;
        const int s = seen->code[c][r];
        // Only a plain tile or a rock in the seen board can contradict the deal; other codes there
        // count as agreement.
        return !(board::isPlainTile(s) || s == Rock) || s == sea.code[c][r];
    };
    auto admissible = [&](int c, int r) {
        return !(c == in.whirlCol && r == in.whirlRow) && sea.code[c][r] == Empty &&
               r != in.boatRow;
    };
    int col = 0, row = 0;
    bool found = false;
    for (int tries = 0; tries < PlacementTries && !found; ++tries) {
        // The column is drawn before the row, and only the column's draw reseeds. If all tries
        // miss, the scan below takes the first fitting cell, column by column, without drawing; if
        // none fits, no rock is placed.
        col = 1 + g.draw(9, true, t0);
        row = 1 + g.draw(8, false, t0);
        found = admissible(col, row);
    }
    for (int c = 1; c <= Cols && !found; ++c)
        for (int r = 1; r <= Rows && !found; ++r)
            if (admissible(c, r)) {
                col = c;
                row = r;
                found = true;
            }
    if (found) {
        sea.code[col][row] = Rock;
        if (!agrees(col, row)) return false;
    }
    int cell = 0;
    for (int c = 1; c <= Cols; ++c)
        for (int r = 1; r <= Rows; ++r) {
            if (sea.code[c][r] != Empty) continue;
            ++cell;
            // The first two cells are drawn at t0 and each later one a tone after the one before,
            // so the fourth comes 10986 microseconds after t0. A long refill can thus cross into a
            // new tick and reseed from another time.
            const int64_t at = t0 + (cell >= 2 ? (cell - 2) * ToneMicros : 0);
            int t = 1 + g.draw(7, true, at);
            // A crossing is kept one time in three, otherwise the tile is drawn anew. The extra
            // draw is made for crossings only, so the tiles themselves decide how far the state
            // moves.
            while (t == Crossing) {
                if (1 + g.draw(3, false, at) == 1) break;
                t = 1 + g.draw(7, true, at);
            }
            sea.code[c][r] = t;
            // Stopping here leaves the sea half dealt and the state part way, so after a false
            // result both must be thrown away.
            if (!agrees(c, r)) return false;
        }
    return true;
}

// A level dealt as the game deals it, all in one clock tick; false as soon
// as it differs from what `seen` shows.
struct LevelDealer {
    // Both boards are held by reference and must outlive the dealer.
    const LevelDeal& deal;
    const Board& seen;
    Generator g;
    int64_t t0;
    Board b{};
    int boatCol = 0, boatRow = 0, otherBoats = 0, heading = 0;
    bool failed = false;

    // Every draw uses the same t0, so each reseed puts in the same word and a reseeded draw
    // depends on the low byte alone.
    int draw(int m, bool reseeded) { return g.draw(m, reseeded, t0); }
    bool known(int c, int r) const { return seen.code[c][r] != Unknown; }
    int tile() {
        for (;;) {
            const int t = draw(7, true) + 1;
            if (t != Crossing || draw(3, false) + 1 == 1) return t;
        }
    }
    void shuffle(int n, int* table) {
        for (int i = 1; i <= n; ++i) table[i] = i;
        // One reseed by hand, without a step of the generator, serves the whole shuffle; the swaps
        // draw without reseeding. Tables count from 1 and need n + 1 entries.
        g.state = (g.state & 0xFF) | (reseedWord(hundredthsAt(g.start, t0)) << 8);
        for (int i = 1; i <= n; ++i) std::swap(table[i], table[draw(n, false) + 1]);
    }
    void freeCell(bool inner, int& col, int& row) {
        // Inner cells are columns 2 to 8 and rows 2 to 7, which keeps off the rim of the sea. Both
        // coordinates are drawn before either is tested, since a rejected try advances the state
        // too.
        const int colSpan = inner ? 7 : 9, colBase = inner ? 2 : 1;
        const int rowSpan = inner ? 6 : 8, rowBase = inner ? 2 : 1;
        for (int tries = 0; tries < PlacementTries; ++tries) {
            col = draw(colSpan, true) + colBase;
            row = draw(rowSpan, true) + rowBase;
            if (col == boatCol || row == boatRow) continue;
            if (board::freeForItem(b.code[col][row])) return;
        }
        // There is no scan cell by cell here: after 4096 misses the whole deal counts as failed.
        failed = true;
    }
    // An item, which the sea must show where it went.
    bool item(bool inner, int code) {
        int c = 0, r = 0;
        freeCell(inner, c, r);
        if (failed) return false;
        b.code[c][r] = code;
        return !known(c, r) || seen.code[c][r] == code;
    }

    bool run() {
        const int level = deal.level;
        const bool bonusRound = deal.bonusRound;
        const int m = bonusRound ? 3 : 5;
        for (int c = 1; c <= Cols; ++c)
            for (int r = 1; r <= Rows; ++r) {
                int t = tile();
                // Only a straight costs this extra draw. It becomes a bonus one time in 5, or one
                // in 3 in a bonus round.
                if (t == board::StraightVertical && draw(m, false) + 1 == 2) t = BonusVertical;
                else if (t == board::StraightHorizontal && draw(m, false) + 1 == 1) t = BonusHorizontal;
                b.code[c][r] = t;
                // Later steps put only items on a tile, never another tile.
                const int s = seen.code[c][r];
                if ((board::isPlainTile(s) || s == BonusVertical || s == BonusHorizontal) && s != t)
                    return false;
            }
        // Rock k goes to columns[k], rows[k]. Both tables are permutations and there are at most 7
        // rocks, so no two share a column or a row.
        int columns[Cols + 1], rows[Rows + 1];
        shuffle(Cols, columns);
        shuffle(Rows, rows);
        const int rocks = bonusRound ? 5 : level <= 1 ? 4 : level <= 4 ? 5 : level <= 6 ? 6 : 7;
        for (int k = 1; k <= rocks; ++k) {
            b.code[columns[k]][rows[k]] = Rock;
            if (known(columns[k], rows[k]) && seen.code[columns[k]][rows[k]] != Rock) return false;
        }
        int c = 0, r = 0;
        do {
            c = draw(7, true) + 2;
            r = draw(6, true) + 2;
        } while (!board::freeForItem(b.code[c][r]));
        // Only the boat's place can be compared yet, as its heading is drawn after the items. Its
        // cell keeps the tile until then; freeCell keeps items out of its row and column.
        if (known(c, r) && seen.code[c][r] != Boat) return false;
        boatCol = c;
        boatRow = r;

        int boats = 0;
        if (level == 3 || level == 6 || level == 8) boats = 1;
        if (level == 5 || level == 9 || level == 12 || level == 13 || level == 16) boats = 2;
        // Drawn in a bonus round as well, although no other boats are placed there, because the
        // draw moves the state for all that follows.
        if (level > 20) boats = draw(3, false) + 1;
        if (!bonusRound)
            for (int k = 1; k <= boats; ++k) {
                freeCell(true, c, r);
                if (failed) return false;
                const int otherHeading = draw(4, false) + 1;
                b.code[c][r] = Boat;
                if (known(c, r) && (seen.code[c][r] != Boat || deal.headings.code[c][r] != otherHeading))
                    return false;
                ++otherBoats;
            }
        // Later lines override earlier ones: level 6 gets 2, level 8 gets 4, levels 4, 5, 7, 9 and
        // 10 get 3. Above level 10 the draw is made even if a bonus round then sets 5.
        int bonuses = 1;
        if (level >= 2 && level <= 3) bonuses = 2;
        if (level >= 4) bonuses = 3;
        if (level == 6) bonuses = 2;
        if (level == 8) bonuses = 4;
        if (level == 10) bonuses = 3;
        if (level > 10) bonuses = draw(3, false) + 1;
        if (bonusRound) bonuses = 5;
        for (int k = 1; k <= bonuses; ++k)
            if (!item(false, BigBonus)) return false;
        // The level test stands before item() so that levels without this item make no draws for
        // it; the end square below works the same way.
        if (!(level == 1 || level == 4 || level == 7 || level == 9) && !item(true, Penalty))
            return false;
        if (!bonusRound && level < 30 &&
            (level == 4 || level == 7 || level == 10 || level == 13 || level == 17 ||
             level == 22 || level > 25) &&
            !item(false, EndSquare))
            return false;
        const int renewing = level < 3 ? 2 : level <= 5 ? 3 : draw(4, false) + 1;
        for (int k = 1; k <= renewing; ++k)
            if (!item(false, RenewingBonus)) return false;
        heading = draw(4, true) + 1;
        if (known(boatCol, boatRow) && deal.headings.code[boatCol][boatRow] != heading) return false;
        b.code[boatCol][boatRow] = Boat;

        // The whirlpool, off the boat's row and column and those of the last one.
        auto admissible = [&](int wc, int wr) {
            return wr != boatRow && wr != deal.lastWhirlRow && wc != boatCol &&
                   wc != deal.lastWhirlCol && board::takesWhirlpool(b.code[wc][wr]);
        };
        bool found = false;
        for (int tries = 0; tries < PlacementTries && !found; ++tries) {
            // Here the row is drawn before the column, the reverse of the boat and the items.
            r = 2 + draw(6, true);
            c = 2 + draw(7, true);
            found = admissible(c, r);
        }
        for (int wc = 2; wc <= 8 && !found; ++wc)
            for (int wr = 2; wr <= 7 && !found; ++wr)
                if (admissible(wc, wr)) {
                    c = wc;
                    r = wr;
                    found = true;
                }
        if (!found) return false;
        b.code[c][r] = Whirlpool;
        // The checks on the way only reject early. This one compares every known cell with the
        // finished sea, including those passed over while items could still cover them.
        for (int wc = 1; wc <= Cols; ++wc)
            for (int wr = 1; wr <= Rows; ++wr)
                if (known(wc, wr) && seen.code[wc][wr] != b.code[wc][wr]) return false;
        return true;
    }
};

}  // namespace

int64_t tickAt(int64_t micros) {
    // In one unit of 65536 seconds exactly TimerHz ticks pass. Splitting off whole units keeps the
    // product within 64 bits.
    const int64_t unit = TicksDivisor * 1000000;
    return micros / unit * TimerHz + micros % unit * TimerHz / unit;
}

int64_t tickStart(int64_t tick) {
    const int64_t unit = TicksDivisor * 1000000;
    const int64_t whole = tick / TimerHz, rest = tick % TimerHz;
    // Rounded up to the first microsecond that belongs to the tick, so tickAt gives the same tick
    // back: tick 1 starts at 54926, while 54925 is still tick 0.
    return whole * unit + (rest * unit + TimerHz - 1) / TimerHz;
}

int64_t hundredthsAt(int64_t startHundredths, int64_t micros) {
    // The time of day moves only with the ticks: from 0, tick 1 reads 5 hundredths and tick 18
    // reads 98. Midnight is not wrapped here; reseedWord does that.
    return startHundredths + tickAt(micros) * TicksDivisor * 100 / TimerHz;
}

int64_t nextStepTick(int64_t startHundredths, int64_t micros) {
    auto second = [&](int64_t tick) {
        // Seconds are rounded to the nearest, so they change at the half second. From a start of
        // 0, tick 9 reads 49 hundredths and is second 0, tick 10 reads 54 and is second 1.
        return (startHundredths + tick * TicksDivisor * 100 / TimerHz + 50) / 100;
    };
    const int64_t from = tickAt(micros);
    int64_t tick = from + 1;
    while (second(tick) == second(from)) ++tick;
    return tick;
}

bool opensInTick(int64_t micros) {
    return tickAt(micros) == tickAt(micros + PollMicros);
}

int64_t stepAfterTable(int64_t startHundredths, int64_t openMicros, int64_t closeMicros) {
    auto second = [&](int64_t micros) { return (hundredthsAt(startHundredths, micros) + 50) / 100; };
    // The table waits 8 ticks before it looks at the input; its first ten
    // polls drain the clicks that came before.
    const int64_t anchor = tickStart(tickAt(openMicros) + 8);
    int64_t poll = anchor + 11 * PollMicros;
    // Moves to the first poll at or after the close: 5000 microseconds late becomes two polls,
    // 8000.
    if (closeMicros > poll) poll += (closeMicros - poll + PollMicros - 1) / PollMicros * PollMicros;
    // Ten polls more drain the input; the level clock starts from that
    // moment's second, and the boat steps at the first pass of the next.
    const int64_t kept = second(poll + 10 * PollMicros);
    int64_t step = poll + 11 * PollMicros;
    while (second(step) == kept) step += PollMicros;
    return step;
}

WhirlpoolMove moveWhirlpool(const Board& sea, int oldCol, int oldRow, uint8_t low,
                            int64_t startHundredths, int64_t stepTick) {
    WhirlpoolMove move;
    // The low byte is enough to start from, because the first draw reseeds the upper bits.
    Generator g{low, startHundredths};
    const int64_t at = tickStart(stepTick + 28);
    auto admissible = [&](int c, int r) {
        return c != oldCol && r != oldRow && board::takesWhirlpool(sea.code[c][r]);
    };
    for (int tries = 0; tries < PlacementTries && !move.found; ++tries) {
        move.row = 2 + g.draw(6, true, at);
        move.col = 2 + g.draw(7, true, at);
        move.found = admissible(move.col, move.row);
    }
    for (int c = 2; c <= 8 && !move.found; ++c)
        for (int r = 2; r <= 7 && !move.found; ++r)
            if (admissible(c, r)) {
                move.col = c;
                move.row = r;
                move.found = true;
            }
    // The first step off the new place draws its picture phase.
    move.lowAfter = uint8_t(((g.state & 0xFF) * 16598013u + 12820163u) & 0xFF);
    // It appears in 18 ticks; the countdown then fills four segments, one at
    // each change of second, and the boat steps at the next.
    int64_t tick = tickAt(tickStart(stepTick + 46));
    // Five changes of second: four for the segments and a fifth for the boat's step.
    for (int k = 0; k < 5; ++k) tick = nextStepTick(startHundredths, tickStart(tick));
    move.firstStepTick = tick;
    return move;
}

RefillResult simulateRefill(const RefillInput& in, uint8_t low, int64_t startHundredths,
                            int64_t startMicros) {
    RefillResult result;
    result.after = in.before;
    Generator g{low, startHundredths};
    // With no seen board, nothing can contradict the deal, so it runs to the end.
    deal(result.after, in, g, startMicros, nullptr);
    result.lowAfter = uint8_t(g.state & 0xFF);
    return result;
}

bool identifyRefill(const RefillInput& in, const Board& seen, int64_t startHundredths,
                    int64_t fromMicros, int64_t toMicros, uint8_t& lowAfter) {
    // The refill's step comes just after a change of the time of day's
    // second; the sea only changes with the ticks of the clock, so a few
    // moments a tick are enough to try.
    int checked = 0;
    for (int c = 1; c <= Cols; ++c)
        for (int r = 1; r <= Rows; ++r) {
            const int s = seen.code[c][r];
            if (in.before.code[c][r] == Empty && (board::isPlainTile(s) || s == Rock)) ++checked;
        }
    // With fewer than six refilled cells showing, too many low bytes would agree by chance.
    if (checked < 6) return false;
    bool any = false;
    for (int64_t tick = nextStepTick(startHundredths, fromMicros);
         tickStart(tick) < toMicros; tick = nextStepTick(startHundredths, tickStart(tick))) {
        // The phase within a pass shifts which cell is the first to fall into the next tick, and
        // so changes the deal. Sixteen phases and 256 low bytes make 4096 trials for each change
        // of second.
        for (int64_t phase = 0; phase < PollMicros; phase += 250) {
            const int64_t t0 = tickStart(tick) + phase;
            for (int low = 0; low < 256; ++low) {
                Board sea = in.before;
                Generator g{uint32_t(low), startHundredths};
                if (!deal(sea, in, g, t0, &seen)) continue;
                const uint8_t after = uint8_t(g.state & 0xFF);
                // Several trials may agree with the board as long as they end in the same low
                // byte. Two different ones make the answer ambiguous, and lowAfter then counts for
                // nothing.
                if (any && after != lowAfter) return false;
                any = true;
                lowAfter = after;
            }
        }
    }
    return any;
}

bool identifyLevel(const LevelDeal& deal, const Board& seen, int64_t startHundredths,
                   int64_t fromMicros, int64_t toMicros, uint8_t& lowAfter,
                   int64_t* dealTick) {
    bool any = false;
    for (int64_t tick = tickAt(std::max<int64_t>(fromMicros, 0)); tickStart(tick) <= toMicros;
         ++tick)
        for (int low = 0; low < 256; ++low) {
            LevelDealer dealer{deal, seen, Generator{uint32_t(low), startHundredths},
                               tickStart(tick)};
            if (!dealer.run()) continue;
            uint32_t after = dealer.g.state & 0xFF;
            // The low byte is stepped on once for each other boat and once more. Masking to 8 bits
            // at each step is enough, as higher bits never reach it.
            for (int k = 0; k < dealer.otherBoats + 1; ++k) after = (after * 16598013u + 12820163u) & 0xFF;
            if (any && after != lowAfter) return false;
            any = true;
            lowAfter = uint8_t(after);
            // If several ticks match, the last one stays.
            if (dealTick) *dealTick = tick;
        }
    return any;
}

bool dealLevel(const LevelDeal& deal, uint8_t low, int64_t startHundredths, int64_t tick,
               DealtLevel& dealt) {
    Board unseen;
    // An all-unknown board agrees with everything, so run() can fail here only for want of a free
    // cell, and dealt is then left untouched.
    for (auto& column : unseen.code) column.fill(Unknown);
    LevelDealer dealer{deal, unseen, Generator{low, startHundredths}, tickStart(tick)};
    if (!dealer.run()) return false;
    dealt.sea = dealer.b;
    dealt.boatCol = dealer.boatCol;
    dealt.boatRow = dealer.boatRow;
    dealt.heading = dealer.heading;
    return true;
}

std::vector<Board> refillSeas(const RefillInput& in, uint8_t low, int64_t startHundredths,
                              int64_t stepTick, std::vector<int>* phases,
                              std::vector<uint8_t>* lows) {
    std::vector<Board> seas;
    if (phases) phases->clear();
    if (lows) lows->clear();
    // Eight phases of one pass are tried. Equal seas are merged in order of first appearance:
    // phases counts how many gave each sea, adding up to 8, and lows keeps the low byte of the
    // first that did.
    for (int64_t phase = 0; phase < PollMicros; phase += 500) {
        const RefillResult refill =
            simulateRefill(in, low, startHundredths, tickStart(stepTick) + phase);
        const Board& sea = refill.after;
        size_t k = 0;
        while (k < seas.size() && seas[k].code != sea.code) ++k;
        if (k == seas.size()) {
            seas.push_back(sea);
            if (phases) phases->push_back(0);
            if (lows) lows->push_back(refill.lowAfter);
        }
        if (phases) ++(*phases)[k];
    }
    return seas;
}

}  // namespace autoplay
