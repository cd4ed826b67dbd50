#include "generator.h"

#include <algorithm>

#include "board/deal.h"
#include "board/random.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/speaker.h"

namespace autoplay {

namespace {

// The time of day's seconds field at a clock tick, as the level clock reads
// it: the boat steps when it has changed.
int secondsField(int64_t startHundredths, int64_t tick) {
    return platform::shownSecondsAt(startHundredths + platform::hundredthsAtTick(tick)) % 60;
}

// The game's generator as the player follows it: its low 8 bits are known,
// its reseeds read the time of day at the moment `at` of the draws, and the
// deal's cells go into a sea the player imagines.  The deals themselves are
// the game's own (board/deal.h).
struct Follower : board::Dealing {
    uint32_t state;
    int64_t start;   // the time of day at the machine's start, in hundredths
    int64_t at;      // the moment of the draws
    Board sea{};

    Follower(uint32_t low, int64_t startHundredths, int64_t micros)
        : state(low), start(startHundredths), at(micros) {}
    float seconds() const { return platform::secondsSinceMidnightAt(hundredthsAt(start, at)); }
    int draw(int m, bool reseeded) override {
        if (reseeded) state = board::reseededState(state, seconds());
        state = board::nextState(state);
        return board::drawnFrom(state, m);
    }
    void shuffle(int n, std::vector<int>& table) override {
        board::shuffleNumbers(n, table, state, seconds());
    }
    int cell(int col, int row) const override { return sea.code[col][row]; }
    bool put(int col, int row, int code, board::Heading) override {
        sea.code[col][row] = code;
        return true;
    }
};

// A refill followed; it stops as soon as a cell differs from what `seen`
// shows (when given).  Each tile after the rock sounds a short tone, and the
// cell after waits for the one before it: the draws move on in time.
struct RefillFollower : Follower {
    const Board* seen;
    int64_t t0;
    int tiles = 0;
    RefillFollower(uint32_t low, int64_t startHundredths, int64_t micros, const Board& before,
                   const Board* seen_)
        : Follower(low, startHundredths, micros), seen(seen_), t0(micros) {
        sea = before;
    }
    bool put(int col, int row, int code, board::Heading) override {
        sea.code[col][row] = code;
        if (code != Rock) {
            ++tiles;
            at = t0 + std::max(0, tiles - 1) * platform::toneMicros(board::RefillToneTicks);
        }
        if (!seen) return true;
        const int s = seen->code[col][row];
        return !(board::isPlainTile(s) || s == Rock) || s == code;
    }
};

// A level followed, all in one clock tick; it stops as soon as it differs
// from what `seen` shows.
struct LevelFollower : Follower {
    const LevelDeal& deal;
    const Board& seen;
    LevelFollower(const LevelDeal& deal_, const Board& seen_, uint32_t low, int64_t startHundredths,
                  int64_t micros)
        : Follower(low, startHundredths, micros), deal(deal_), seen(seen_) {}
    bool known(int c, int r) const { return seen.code[c][r] != Unknown; }

    bool put(int c, int r, int code, board::Heading heading) override {
        sea.code[c][r] = code;
        const int s = seen.code[c][r];
        // Later steps put only items on a tile, never another tile.
        if (board::isPlainTile(code) || code == BonusVertical || code == BonusHorizontal)
            return !(board::isPlainTile(s) || s == BonusVertical || s == BonusHorizontal) || s == code;
        if (!known(c, r)) return true;
        if (code == Boat) return s == Boat && deal.headings.code[c][r] == int(heading);
        return s == code;
    }

    bool run(board::DealtLevel& dealt) {
        if (!board::dealLevel(deal.level, deal.bonusRound, *this, dealt)) return false;
        if (known(dealt.boatCol, dealt.boatRow) &&
            deal.headings.code[dealt.boatCol][dealt.boatRow] != int(dealt.boatDir))
            return false;
        sea.code[dealt.boatCol][dealt.boatRow] = Boat;
        // The whirlpool, off the boat's row and column and those of the last one.
        int c = 0, r = 0;
        if (!board::findWhirlpoolCell(*this, dealt.boatCol, dealt.boatRow, deal.lastWhirlCol,
                                      deal.lastWhirlRow, c, r))
            return false;
        sea.code[c][r] = Whirlpool;
        for (int wc = 1; wc <= Cols; ++wc)
            for (int wr = 1; wr <= Rows; ++wr)
                if (known(wc, wr) && seen.code[wc][wr] != sea.code[wc][wr]) return false;
        return true;
    }
};

}  // namespace

int64_t hundredthsAt(int64_t startHundredths, int64_t micros) {
    return startHundredths + platform::hundredthsAtTick(platform::tickAtMicros(micros));
}

int64_t nextStepTick(int64_t startHundredths, int64_t micros) {
    auto second = [&](int64_t tick) { return secondsField(startHundredths, tick); };
    const int64_t from = platform::tickAtMicros(micros);
    int64_t tick = from + 1;
    while (second(tick) == second(from)) ++tick;
    return tick;
}

bool opensInTick(int64_t micros) {
    return platform::tickAtMicros(micros) == platform::tickAtMicros(micros + platform::PassMicros);
}

int64_t stepAfterTable(int64_t startHundredths, int64_t openMicros, int64_t closeMicros) {
    auto second = [&](int64_t micros) {
        return secondsField(startHundredths, platform::tickAtMicros(micros));
    };
    // The table waits 8 ticks before it looks at the input; its first ten
    // polls drain the clicks that came before.
    const int64_t anchor = platform::tickStartMicros(platform::tickAtMicros(openMicros) + 8);
    int64_t poll = anchor + 11 * platform::PassMicros;
    if (closeMicros > poll) poll += (closeMicros - poll + platform::PassMicros - 1) / platform::PassMicros * platform::PassMicros;
    // Ten polls more drain the input; the level clock starts from that
    // moment's second, and the boat steps at the first pass of the next.
    const int64_t kept = second(poll + 10 * platform::PassMicros);
    int64_t step = poll + 11 * platform::PassMicros;
    while (second(step) == kept) step += platform::PassMicros;
    return step;
}

WhirlpoolMove moveWhirlpool(const Board& sea, int oldCol, int oldRow, uint8_t low,
                            int64_t startHundredths, int64_t stepTick) {
    WhirlpoolMove move;
    Follower g{low, startHundredths, platform::tickStartMicros(stepTick + 28)};
    g.sea = sea;
    move.found = board::findWhirlpoolCell(g, oldCol, oldRow, oldCol, oldRow, move.col, move.row);
    // The first step off the new place draws its picture phase.
    move.lowAfter = uint8_t(board::nextState(g.state) & 0xFF);
    // It appears in 18 ticks; the countdown then fills four segments, one at
    // each change of second, and the boat steps at the next.
    int64_t tick = platform::tickAtMicros(platform::tickStartMicros(stepTick + 46));
    for (int k = 0; k < 5; ++k) tick = nextStepTick(startHundredths, platform::tickStartMicros(tick));
    move.firstStepTick = tick;
    return move;
}

RefillResult simulateRefill(const RefillInput& in, uint8_t low, int64_t startHundredths,
                            int64_t startMicros) {
    RefillFollower g{low, startHundredths, startMicros, in.before, nullptr};
    board::dealRefill(g, in.whirlCol, in.whirlRow, in.boatRow);
    RefillResult result;
    result.after = g.sea;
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
    if (checked < 6) return false;
    bool any = false;
    for (int64_t tick = nextStepTick(startHundredths, fromMicros);
         platform::tickStartMicros(tick) < toMicros; tick = nextStepTick(startHundredths, platform::tickStartMicros(tick))) {
        for (int64_t phase = 0; phase < platform::PassMicros; phase += 250) {
            const int64_t t0 = platform::tickStartMicros(tick) + phase;
            for (int low = 0; low < 256; ++low) {
                RefillFollower g{uint32_t(low), startHundredths, t0, in.before, &seen};
                if (!board::dealRefill(g, in.whirlCol, in.whirlRow, in.boatRow)) continue;
                const uint8_t after = uint8_t(g.state & 0xFF);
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
    for (int64_t tick = platform::tickAtMicros(std::max<int64_t>(fromMicros, 0)); platform::tickStartMicros(tick) <= toMicros;
         ++tick)
        for (int low = 0; low < 256; ++low) {
            LevelFollower dealer{deal, seen, uint32_t(low), startHundredths,
                                 platform::tickStartMicros(tick)};
            board::DealtLevel dealt;
            if (!dealer.run(dealt)) continue;
            uint32_t after = dealer.state;
            for (int k = 0; k < dealt.otherBoats + 1; ++k) after = board::nextState(after);
            after &= 0xFF;
            if (any && after != lowAfter) return false;
            any = true;
            lowAfter = uint8_t(after);
            if (dealTick) *dealTick = tick;
        }
    return any;
}

bool dealLevel(const LevelDeal& deal, uint8_t low, int64_t startHundredths, int64_t tick,
               DealtLevel& dealt) {
    Board unseen;
    for (auto& column : unseen.code) column.fill(Unknown);
    LevelFollower dealer{deal, unseen, low, startHundredths, platform::tickStartMicros(tick)};
    board::DealtLevel level;
    if (!dealer.run(level)) return false;
    dealt.sea = dealer.sea;
    dealt.boatCol = level.boatCol;
    dealt.boatRow = level.boatRow;
    dealt.heading = int(level.boatDir);
    return true;
}

std::vector<Board> refillSeas(const RefillInput& in, uint8_t low, int64_t startHundredths,
                              int64_t stepTick, std::vector<int>* phases,
                              std::vector<uint8_t>* lows) {
    std::vector<Board> seas;
    if (phases) phases->clear();
    if (lows) lows->clear();
    for (int64_t phase = 0; phase < platform::PassMicros; phase += 500) {
        const RefillResult refill =
            simulateRefill(in, low, startHundredths, platform::tickStartMicros(stepTick) + phase);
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
