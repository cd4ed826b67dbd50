// What the player knows of the game's random generator: it reads the
// generator's low bits off a level's deal and off a sea refill, and from
// them tells what the generator will deal next.
#include "player.h"

#include <algorithm>

#include "platform/backend.h"
#include "platform/speaker.h"

namespace autoplay {

const Foresight* Player::foresightAt(double t, const View& view) {
    if (!tracked) return nullptr;
    const int64_t now = int64_t(t * 1e6);
    // The first countdown of a level ends at a moment not followed here.
    if (!view.sailing && firstStepTick <= platform::tickAtMicros(now)) return nullptr;
    int64_t tick = !view.sailing && firstStepTick > platform::tickAtMicros(now) ? firstStepTick
                                                                 : nextStepTick(startHundredths, now);
    foresight.low = low;
    foresight.startHundredths = startHundredths;
    foresight.stepTicks.clear();
    for (int k = 0; k < 64; ++k, tick = nextStepTick(startHundredths, platform::tickStartMicros(tick)))
        foresight.stepTicks.push_back(tick);
    return &foresight;
}

void Player::learnFromDeal(double t, const View& view) {
    dealLooked = true;
    LevelDeal deal;
    deal.level = level;
    deal.bonusRound = bonusRound;
    deal.lastWhirlCol = whirlCol;
    deal.lastWhirlRow = whirlRow;
    Board seen;
    for (int c = 1; c <= Cols; ++c)
        for (int r = 1; r <= Rows; ++r) {
            seen.code[c][r] = view.code[c][r];
            deal.headings.code[c][r] = view.heading[c][r];
        }
    const int64_t to = int64_t(dealtBefore * 1e6);
    const int64_t from = std::max<int64_t>(0, to - 10000000);
    int64_t dealTick = 0;
    tracked = identifyLevel(deal, seen, startHundredths, from, to, low, &dealTick);
    firstStepTick = firstCountdownEnd();
    if (tracked) ++levelsKnown;
    if (options.trace && dealTold >= 0)
        std::fprintf(stderr, "level dealt as told %d (tick %lld, told %lld)\n",
                     int(tracked && dealTick == dealTold), (long long)dealTick,
                     (long long)dealTold);
    dealTold = -1;
    if (options.trace)
        std::fprintf(stderr, "level dealt: read %d tick %lld after the last step %lld "
                     "(end square %d/%d bonus %d bonus round %d)\n",
                     int(tracked), (long long)dealTick, (long long)(dealTick - lastStepTick),
                     int(lastEndRequired), int(lastEndSquare), lastBonus, int(bonusRound));
    (void)t;
}

// The tick of the level's first step.  The click that closes the boat facts
// reaches the game at its next pass; the end-square note then shows for
// three seconds (54 ticks); the window goes after 5 ticks more; the boats are
// shown with eleven short tones, one behind the other, and a wait of 18
// ticks; the countdown then fills a segment at each of the next changes of
// second, and the boat steps at its eighth.
int64_t Player::firstCountdownEnd() const {
    int64_t tick = platform::tickAtMicros(int64_t(factsClosed * 1e6) + platform::PassMicros) + (noteShown ? 54 : 0);
    tick = platform::tickAtMicros(platform::tickStartMicros(tick + 5) + 10 * platform::toneMicros(0.1)) + 18;
    for (int k = 0; k < 8; ++k) tick = nextStepTick(startHundredths, platform::tickStartMicros(tick));
    return tick;
}

// Finds the generator's low bits from the refill the boat has just met:
// the sea of the last look, used up where the boat has been, became the sea
// seen now.
void Player::learnFromRefill(double t, const View& view) {
    ++refillsSeen;
    RefillInput in;
    in.before = lastSea;
    in.before.code[lastCol][lastRow] = Empty;
    for (int c = 1; c <= Cols; ++c)
        for (int r = 1; r <= Rows; ++r)
            if (lastSea.code[c][r] == Whirlpool) {
                in.whirlCol = c;
                in.whirlRow = r;
            }
    in.boatRow = view.boatRow;
    Board seen;
    for (int c = 1; c <= Cols; ++c)
        for (int r = 1; r <= Rows; ++r) seen.code[c][r] = view.code[c][r];
    int64_t from = int64_t(lastLook * 1e6), to = int64_t(t * 1e6);
    if (tableStep > 0) {   // held back by the table to a moment known exactly
        if (options.trace) {
            bool same = true;
            for (int c = 1; c <= Cols; ++c)
                for (int r = 1; r <= Rows; ++r)
                    if (in.before.code[c][r] == Empty && seen.code[c][r] != Boat)
                        same = same && seen.code[c][r] == tableSea.code[c][r];
            std::fprintf(stderr, "refill after the table as told %d\n", int(same));
        }
        from = int64_t(tableStep * 1e6) - 300000;
        to = int64_t(tableStep * 1e6) + 10000;
        tableStep = -1;
    }
    if (tracked && options.trace) {
        bool foreseen = false;
        for (const Board& sea : refillSeas(in, low, startHundredths, nextStepTick(startHundredths, from))) {
            bool same = true;
            for (int c = 1; c <= Cols; ++c)
                for (int r = 1; r <= Rows; ++r) {
                    const int s = seen.code[c][r];
                    if (in.before.code[c][r] == Empty && (board::isPlainTile(s) || s == Rock))
                        same = same && s == sea.code[c][r];
                }
            foreseen = foreseen || same;
        }
        std::fprintf(stderr, "refill foreseen %d\n", int(foreseen));
    }
    tracked = identifyRefill(in, seen, startHundredths, from, to, low);
    if (!tracked) return;
    ++refillsKnown;
    // The countdown the refill starts fills its seventh segment in the same
    // pass of the play loop and its eighth at the next change of second;
    // the boat steps at the change after that.
    int64_t tick = nextStepTick(startHundredths, from);
    for (int k = 0; k < 2; ++k) tick = nextStepTick(startHundredths, platform::tickStartMicros(tick));
    firstStepTick = tick;
}

}  // namespace autoplay
