// Holding the boat back with the top-ten table: before a sea refill, a
// sail into the whirlpool or the step that ends a level, when the moment of
// the boat's step decides what comes and the present moment is poor.
#include "player.h"

#include <algorithm>
#include <cmath>

namespace autoplay {

// The boat's next step crosses an edge with the meter full: the refill it
// brings is told from the generator for the moment of the step.  When that
// sea leaves the boat a poor way on, the top-ten table holds the boat back
// for a few seconds, chosen so that the refill then comes at a moment whose
// sea is good; the table also pins the passes of the play loop to the clock
// ticks, so that the moment is known exactly.
void Player::timeRefill(double lookT, double& t, const View& view) {
    if (!tracked || !planned || plan.moves.empty()) return;
    const Move& m = plan.moves.front();
    const int out = enterHeading(m.code, view.boatDir);
    if (out == 0) return;
    RefillInput in;
    in.before = boardOf(view);
    in.before.code[view.boatCol][view.boatRow] = Empty;
    in.before.code[m.col][m.row] = m.code;
    for (int c = 1; c <= Cols; ++c)
        for (int r = 1; r <= Rows; ++r)
            if (in.before.code[c][r] == Boat || in.before.code[c][r] == Unknown) {
                if (options.trace) std::fprintf(stderr, "  refill: %d,%d unknown\n", c, r);
                return;
            }
    in.whirlCol = whirlCol;
    in.whirlRow = whirlRow;
    in.boatRow = m.row;
    Goal goal = goalNow(lookT, view);
    goal.meter = 1;
    goal.pointsShort -= 41 + (m.code == BonusVertical || m.code == BonusHorizontal ? 15 : 0) +
                        (m.code == BigBonus ? 50 : 0);
    goal.foresight = nullptr;
    auto outlook = [&](const Board& sea) {
        return planOutlook(planPath(sea, m.col, m.row, out, goal));
    };
    const int64_t now = int64_t(lookT * 1e6);
    double worst = 1;
    for (const Board& sea : refillSeas(in, low, startHundredths, nextStepTick(startHundredths, now)))
        worst = std::min(worst, outlook(sea));
    constexpr double Good = 0.9;
    constexpr int MostSeconds = 40;
    if (options.trace) std::fprintf(stderr, "  refill outlook %.2f\n", worst);
    if (worst >= Good) return;
    const int64_t step = holdWithTable(lookT, t, MostSeconds, worst, Good, "refill",
                                       [&](int64_t stepMicros) {
                                           return outlook(simulateRefill(in, low, startHundredths,
                                                                         stepMicros).after);
                                       });
    if (step < 0) return;
    tableSea = simulateRefill(in, low, startHundredths, step).after;
    lastStepTick = platform::tickAtMicros(step);
    tableStep = step / 1e6;
}

// The boat's next step sails into the whirlpool, which goes to a place
// drawn from the generator a little later: the place is told for the moment
// of the step, and when the boat would find no good way on from there, the
// top-ten table holds it back to a moment whose place is better.  The boat
// can be turned there in the countdown, so every heading counts.
void Player::timeWhirlpool(double lookT, double& t, const View& view) {
    whirlTold = WhirlpoolMove{};
    if (!tracked) return;
    Board sea = boardOf(view);
    sea.code[view.boatCol][view.boatRow] = Empty;
    sea.code[expectCol][expectRow] = Empty;
    for (int c = 1; c <= Cols; ++c)
        for (int r = 1; r <= Rows; ++r)
            if (sea.code[c][r] == Boat) return;
    Goal goal = goalNow(lookT, view);
    goal.meter = meterSteps + 1;
    goal.pointsShort -= 8;
    goal.foresight = nullptr;
    auto outlook = [&](const WhirlpoolMove& move) {
        if (!move.found) return 0.0;
        Board landed = sea;
        landed.code[move.col][move.row] = Whirlpool;
        double best = 0;
        for (int heading = 1; heading <= 4 && best < 1; ++heading)
            best = std::max(best, planOutlook(planPath(landed, move.col, move.row, heading, goal)));
        return best;
    };
    const int64_t now = int64_t(lookT * 1e6);
    WhirlpoolMove move = moveWhirlpool(sea, expectCol, expectRow, low, startHundredths,
                                       nextStepTick(startHundredths, now));
    double best = outlook(move);
    if (options.trace)
        std::fprintf(stderr, "  whirlpool to %d,%d outlook %.2f\n", move.col, move.row, best);
    whirlTold = move;
    constexpr double Good = 0.9;
    constexpr int MostSeconds = 40;
    if (best >= Good) return;
    const int64_t step = holdWithTable(lookT, t, MostSeconds, best, Good, "whirlpool",
                                       [&](int64_t stepMicros) {
                                           return outlook(moveWhirlpool(sea, expectCol, expectRow,
                                                                        low, startHundredths,
                                                                        platform::tickAtMicros(stepMicros)));
                                       });
    if (step < 0) return;
    whirlTold = moveWhirlpool(sea, expectCol, expectRow, low, startHundredths, platform::tickAtMicros(step));
    lastStepTick = platform::tickAtMicros(step);
}

// The moment of a click on the scores button after the clicks sent so far,
// early in a clock tick.
double Player::tableOpening(double lookT, double t) const {
    double open = std::max(t, lookT + 0.42);
    while (!opensInTick(int64_t(open * 1e6))) open += 0.005;
    return open;
}

// Holds the boat back with the top-ten table when a hold of 1 to
// `mostSeconds` seconds gives a better outcome than `best` (the outcome
// without one), trying each until one is `good`: `valueAt(stepMicros)` is
// the outcome when the boat's next step comes at that moment.  Clicks the
// table open and, at the best moment, closed, and returns that step's
// moment; -1 (and no clicks) when no hold is better.
int64_t Player::holdWithTable(double lookT, double& t, int mostSeconds, double best, double good,
                              const char* what,
                              const std::function<double(int64_t stepMicros)>& valueAt) {
    const double open = tableOpening(lookT, t);
    double bestClose = 0;
    int64_t bestStep = -1;
    for (int k = 1; k <= mostSeconds && best < good; ++k) {
        const double close = lookT + k;
        const int64_t step = stepAfterTable(startHundredths, int64_t(open * 1e6), int64_t(close * 1e6));
        const double value = valueAt(step);
        if (options.trace) std::fprintf(stderr, "  %s after %d s: outlook %.2f\n", what, k, value);
        if (value > best) {
            best = value;
            bestClose = close;
            bestStep = step;
        }
    }
    if (bestStep < 0) return -1;
    at(open, "click 366 331");   // the scores button
    at(bestClose, "click 420 170");
    t = bestClose;
    ++tablesOpened;
    resumeLook = bestClose + 0.001;
    return bestStep;
}

// The boat's next step ends the level: it sinks the boat or reaches the
// end square.  The next level is dealt a fixed number of clock ticks after
// that step, from the generator's low bits as they are now, so its sea can
// be told for each moment of the step; when the sea of the moment leaves
// the boat a poor way on, the top-ten table holds the boat back to a moment
// whose sea is better.
void Player::timeLevelEnd(double lookT, double& t, const View& view, bool endSquare) {
    // In a countdown the step waits for it: the end is timed at the next look.
    if (!view.sailing || endTimed || !tracked || bonusRound || bonus == 0 || level >= 30) return;
    endTimed = true;
    const int score = gameScore + earned();
    if (std::abs(score - bonusThreshold) < 40) return;   // not sure of a bonus round
    const bool bonusNext = score >= bonusThreshold;
    // The ticks from the step to the deal: the results, a little longer
    // after the end square, and the bonus round's announcement.
    const int64_t delay = 227 + (endSquare ? 6 : 0) + (bonusNext ? 67 : 0);
    LevelDeal next;
    next.level = bonusNext ? level : level + 1;
    next.bonusRound = bonusNext;
    next.lastWhirlCol = whirlCol;
    next.lastWhirlRow = whirlRow;
    const int n = next.level;
    Goal goal;
    goal.endRequired = !bonusNext && n < 30 &&
                       (n == 4 || n == 7 || n == 10 || n == 13 || n == 17 || n == 22 || n > 25);
    goal.pointsShort = bonusNext || n >= 30 ? 0 : 30 * n + 250 + Margin;
    goal.budget /= 4;
    auto outlook = [&](int64_t stepTick) {
        DealtLevel dealt;
        if (!dealLevel(next, low, startHundredths, stepTick + delay, dealt)) return 0.0;
        double best = 0;
        for (int heading = 1; heading <= 4 && best < 1; ++heading)
            best = std::max(best, planOutlook(planPath(dealt.sea, dealt.boatCol, dealt.boatRow,
                                                       heading, goal)));
        return best;
    };
    const int64_t now = int64_t(lookT * 1e6);
    int64_t bestStep = nextStepTick(startHundredths, now);
    double best = outlook(bestStep);
    if (options.trace) std::fprintf(stderr, "  next level's outlook %.2f\n", best);
    constexpr double Good = 0.9;
    constexpr int MostSeconds = 12;
    dealTold = bestStep + delay;
    if (best >= Good) return;
    const int64_t step = holdWithTable(lookT, t, MostSeconds, best, Good, "next level",
                                       [&](int64_t stepMicros) { return outlook(platform::tickAtMicros(stepMicros)); });
    if (step < 0) return;
    lastStepTick = platform::tickAtMicros(step);
    dealTold = lastStepTick + delay;
}

// Keeps the tick of the boat's next step, unless the table holds it back.
void Player::noteStep(double lookT, const View& view, bool endSquare) {
    if (!view.sailing) return;
    if (resumeLook <= lookT) lastStepTick = nextStepTick(startHundredths, int64_t(lookT * 1e6));
    lastEndSquare = endSquare;
    lastEndRequired = endRequired;
    lastBonus = bonus;
}

}  // namespace autoplay
