#include "planner.h"

#include "generator.h"

#include <algorithm>
#include <cstdint>

namespace autoplay {

namespace {

constexpr int MaxDepth = 48;
// What the end of a path is worth besides its points.  A refill gives a
// fresh sea, so it outweighs any path that does not reach one; a path that
// is still afloat when the search stops has probably more ahead of it than
// the whirlpool's unknown landing place.
constexpr double RefillWorth = 400, OpenWorth = 150, WhirlpoolWorth = 40;
// Steps looked at beyond a refill, on a sea whose open water has become
// tiles of unknown shape.
constexpr int AfterRefill = 12;
constexpr long AfterRefillBudget = 3000;   // cells looked at for one landing
// The refill paths judged on random seas, the seas tried for each, and the
// cells looked at on one.
constexpr int Candidates = 24, Seas = 24;
// With the refill's seas known there are only a few of them to try for a
// candidate, so more candidates are judged.
constexpr int ForeseenCandidates = 96;
// Depths to which the search shares its budget out among the ways on, so
// that it also looks along the ways it tries last.
constexpr int SharedDepth = 8;
constexpr long SeaBudget = 5000;
// The search of a foreseen sea's own refill paths, and how many of them are
// judged on the seas they deal in turn.
constexpr long DeepBudget = 60000;
constexpr int DeepCandidates = 32, DeeperCandidates = 6;
// A failed cycle ends the game, so a little more safety is worth many
// points: the share of seas that go on, in points.
constexpr double SafetyWorth = 8000;
// A whirlpool whose new place the player can choose by the moment it sails
// in, before the sea is used up: a fair chance of a good way on from one of
// them.
constexpr double ChosenWhirlpoolWorth = SafetyWorth / 2;
constexpr int ChosenWhirlpoolDepth = 10;

// The points entering a cell gives besides the step's 8.
int bonusPoints(int code) { return board::cellKind(code).passage.points; }

// Cells from (col, row) to the board edge in `heading`.
int toEdge(int col, int row, int heading) {
    switch (heading) {
    case 1: return row - 1;
    case 2: return Cols - col;
    case 3: return Rows - row;
    default: return col - 1;
    }
}

// A refill path found, with where it leaves the boat.
struct Candidate {
    std::vector<Move> moves;
    double value;
    int points, col, row, heading;
};

struct Search {
    const Board& board;
    const Goal& goal;
    std::array<std::array<bool, Rows + 1>, Cols + 1> passed{};
    std::array<std::array<bool, Rows + 1>, Cols + 1> later{};   // passed after a refill
    std::vector<Move> path;
    Plan best;
    std::vector<Candidate> candidates;
    long nodes = 0, stopAt = 0, landingNodes = 0;

    Search(const Board& b, const Goal& g) : board(b), goal(g), stopAt(g.budget) {}

    bool done(int points) const { return !goal.endRequired && points >= goal.pointsShort; }

    // The steps the boat can expect to make after a refill, at most
    // AfterRefill - k more, from (col, row) sailing in `heading`.  Open water
    // and the cells passed have new tiles then, of unknown shape: a bend (12
    // in 19) can be turned to take the boat either way, a straight or a
    // crossing only straight on.
    double afterRefill(int col, int row, int heading, int k) {
        if (k >= AfterRefill) return 0;
        if (++landingNodes > AfterRefillBudget) return (AfterRefill - k) / 2.0;
        ++nodes;
        int c, r;
        bool crossed;
        cellAhead(col, row, heading, c, r, crossed);
        if (later[c][r]) return 0;
        const int original = board.code[c][r];
        double result = 0;
        later[c][r] = true;
        if (original == Empty || passed[c][r]) {
            const double turn = std::max(afterRefill(c, r, heading % 4 + 1, k + 1),
                                         afterRefill(c, r, (heading + 2) % 4 + 1, k + 1));
            result = 1 + (12 * turn + 7 * afterRefill(c, r, heading, k + 1)) / 19;
        } else {
            int code = original;
            for (int turn = 0; turn < 4; ++turn, code = rotated(code)) {
                if (turn > 0 && code == original) break;
                if (code == Whirlpool && !crossed) {   // sails on elsewhere
                    result = std::max(result, (AfterRefill - k) / 2.0);
                    continue;
                }
                const int out = enterHeading(code, heading);
                if (out != 0 && code != EndSquare && code != Penalty)
                    result = std::max(result, 1 + afterRefill(c, r, out, k + 1));
            }
        }
        later[c][r] = false;
        return result;
    }

    // Whether the boat, done with the level, can sink at the cell ahead.
    bool canSink(int c, int r, int heading, bool crossed) const {
        const int code = board.code[c][r];
        return passed[c][r] || (crossed && code == Whirlpool) || clicksToBlock(code, heading) >= 0;
    }

    // The best refill path for each landing.
    // When the refill's sea can be told, the step it comes with decides it
    // as much as the landing does.
    void keep(const Candidate& cand) {
        for (Candidate& other : candidates)
            if (other.col == cand.col && other.row == cand.row && other.heading == cand.heading &&
                (!goal.foresight || other.moves.size() == cand.moves.size())) {
                if (cand.value > other.value) other = cand;
                return;
            }
        candidates.push_back(cand);
    }

    void record(double value, int points, PathEnd end) {
        if (value <= best.value) return;
        if (best.end != PathEnd::Refill && best.end != PathEnd::EndSquare &&
            (end == PathEnd::Refill || end == PathEnd::EndSquare || value >= DoneWorth))
            if (!goal.trySeas) stopAt = std::min(stopAt, nodes + goal.budget / 4);
        best.value = value;
        best.points = points;
        best.moves = path;
        best.end = end;
    }

    // The boat sails on from (col, row) in `heading`, having made `steps`
    // steps of the meter and gathered `points`.
    void sail(int col, int row, int heading, int steps, int points) {
        if (++nodes > stopAt) return;
        const int depth = int(path.size());
        int c, r;
        bool crossed;
        cellAhead(col, row, heading, c, r, crossed);
        if (done(points) && canSink(c, r, heading, crossed)) {
            record(points + DoneWorth - depth, points, PathEnd::Sinks);
            return;
        }
        const int original = board.code[c][r];
        // The orientations that take the boat, with the heading it leaves in.
        Move options[4];
        int outs[4], count = 0;
        if (!passed[c][r]) {
            int code = original;
            for (int turn = 0; turn < 4; ++turn, code = rotated(code)) {
                if (turn > 0 && code == original) break;
                if (code == Whirlpool) {
                    if (!crossed) {   // carried elsewhere, to sail on from there
                        path.push_back({c, r, code});
                        const int p = points + 8;
                        // Where it goes can be told, and chosen by the moment it is
                        // sailed into soon, before the sea is used up.
                        const double worth = goal.foresight && depth < ChosenWhirlpoolDepth
                                                 ? ChosenWhirlpoolWorth
                                                 : WhirlpoolWorth;
                        record(p + (done(p) ? DoneWorth - depth : worth), p, PathEnd::Whirlpool);
                        path.pop_back();
                    }
                    continue;
                }
                if (code == EndSquare) {
                    const int p = points + 58;
                    if (goal.endRequired && p >= goal.pointsShort) {
                        path.push_back({c, r, code});
                        record(DoneWorth * 2 - depth, p, PathEnd::EndSquare);
                        path.pop_back();
                    }
                    continue;
                }
                const int out = enterHeading(code, heading);
                if (out == 0) continue;
                options[count] = {c, r, code};
                outs[count++] = out;
            }
        }
        if (count == 0) {
            record(points + (done(points) ? DoneWorth - depth : 0), points, PathEnd::Sinks);
            return;
        }
        // With the meter full, the way to the nearest edge first.
        if (count == 2 && steps >= MeterLength && toEdge(c, r, outs[1]) < toEdge(c, r, outs[0])) {
            std::swap(options[0], options[1]);
            std::swap(outs[0], outs[1]);
        }
        const long limit = stopAt;
        for (int k = 0; k < count; ++k) {
            if (depth < SharedDepth && goal.trySeas)
                stopAt = std::min(limit, nodes + (limit - nodes) / (count - k));
            const int p = points + 8 + bonusPoints(options[k].code);
            path.push_back(options[k]);
            if (crossed && steps >= MeterLength) {
                if (done(p + 33)) {
                    record(p + 33 + DoneWorth - depth, p + 33, PathEnd::Refill);
                } else {
                    later[c][r] = true;   // the boat's cell
                    landingNodes = 0;
                    const double on = afterRefill(c, r, outs[k], 0);
                    later[c][r] = false;
                    const double value = p + 33 + RefillWorth * on / AfterRefill;
                    if (goal.trySeas) keep({path, value, p + 33, c, r, outs[k]});
                    record(value, p + 33, PathEnd::Refill);
                    if (!goal.trySeas) stopAt = nodes;
                }
            } else if (depth + 1 >= MaxDepth) {
                record(p + OpenWorth, p, PathEnd::Open);
            } else {
                // Renewing tiles come back a step after the boat has passed them.
                const bool stays = options[k].code == RenewingBonus;
                if (!stays) passed[c][r] = true;
                sail(c, r, outs[k], steps + 1, p);
                if (!stays) passed[c][r] = false;
            }
            path.pop_back();
        }
        if (depth < SharedDepth && goal.trySeas) stopAt = limit;
    }
};

}  // namespace

int enterHeading(int code, int heading) {
    state::Heading out{};
    if (board::entryFor(static_cast<state::Heading>(heading), code, out) == board::Entry::None)
        return 0;
    return state::headingNumber(out);
}

int rotated(int code) {
    const int turned = board::rotatedCode(code);
    return turned == Empty ? code : turned;
}

int clicksBetween(int from, int to) {
    int code = from;
    for (int turn = 0; turn < 4; ++turn, code = rotated(code)) {
        if (code == to) return turn;
        if (turn > 0 && code == from) break;
    }
    return -1;
}

int shape(int code) {
    int lowest = code;
    for (int turned = rotated(code); turned != code; turned = rotated(turned))
        lowest = std::min(lowest, turned);
    return lowest;
}

void cellAhead(int col, int row, int heading, int& c, int& r, bool& crossed) {
    c = col;
    r = row;
    crossed = false;
    switch (heading) {
    case 1: crossed = row == 1; r = crossed ? Rows : row - 1; break;
    case 2: crossed = col == Cols; c = crossed ? 1 : col + 1; break;
    case 3: crossed = row == Rows; r = crossed ? 1 : row + 1; break;
    case 4: crossed = col == 1; c = crossed ? Cols : col - 1; break;
    }
}

namespace {

// A small generator of its own, so that a plan depends on the sea alone.
struct Random {
    uint32_t state;
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    int below(int n) { return int(next() % uint32_t(n)); }
};

// The sea after the candidate's refill, drawn at random as the game draws
// it: the cells passed become tiles 1..7 (a crossing one time in nineteen)
// and one of them a rock, outside the boat's row.
Board refilledSea(const Board& board, int col, int row, const Candidate& cand, Random& random) {
    Board sea = board;
    if (sea.code[col][row] != RenewingBonus) sea.code[col][row] = Empty;
    for (size_t k = 0; k + 1 < cand.moves.size(); ++k)
        if (cand.moves[k].code != RenewingBonus) sea.code[cand.moves[k].col][cand.moves[k].row] = Empty;
    sea.code[cand.col][cand.row] = cand.moves.back().code;
    for (int tries = 0; tries < 100; ++tries) {
        const int c = 1 + random.below(Cols), r = 1 + random.below(Rows);
        if (sea.code[c][r] == Empty && r != cand.row) {
            sea.code[c][r] = Rock;
            break;
        }
    }
    for (int c = 1; c <= Cols; ++c)
        for (int r = 1; r <= Rows; ++r) {
            if (sea.code[c][r] != Empty) continue;
            const int t = random.below(19);
            sea.code[c][r] = t == 18 ? Crossing : 1 + t / 3;
        }
    return sea;
}

// The sea the candidate's refill will truly deal, one for each way the
// moment of its step may fall.
std::vector<Board> exactSeas(const Board& board, int col, int row, const Candidate& cand,
                             const Foresight& foresight, std::vector<int>& weights,
                             std::vector<uint8_t>& lows) {
    const size_t steps = cand.moves.size();
    if (steps == 0 || steps > foresight.stepTicks.size()) return {};
    RefillInput in;
    in.before = board;
    Board& sea = in.before;
    // The cells passed are open water by then; a renewing tile is back
    // unless the boat leaves it with the very step that refills.
    if (steps == 1 || sea.code[col][row] != RenewingBonus) sea.code[col][row] = Empty;
    for (size_t k = 0; k + 1 < steps; ++k) {
        const Move& m = cand.moves[k];
        if (m.code != RenewingBonus || k + 2 == steps) sea.code[m.col][m.row] = Empty;
    }
    sea.code[cand.col][cand.row] = cand.moves.back().code;
    for (int c = 1; c <= Cols; ++c)
        for (int r = 1; r <= Rows; ++r)
            if (sea.code[c][r] == Whirlpool) {
                in.whirlCol = c;
                in.whirlRow = r;
            }
    in.boatRow = cand.row;
    return refillSeas(in, foresight.low, foresight.startHundredths,
                      foresight.stepTicks[steps - 1], &weights, &lows);
}

// How well the boat can expect to go on after the candidate's refill: the
// share of the seas on which it finds its next refill (or the level's end),
// each sea counted `weights` times when given.
double nextCycle(const std::vector<Board>& seas, const std::vector<int>& weights,
                 const std::vector<uint8_t>& lows, const Goal& goal, const Candidate& cand) {
    double score = 0, total = 0;
    for (size_t k = 0; k < seas.size(); ++k) {
        const Board& sea = seas[k];
        const double weight = k < weights.size() ? weights[k] : 1;
        total += weight;
        double got = 0;
        Goal next = goal;
        next.meter = 1;
        next.pointsShort = goal.pointsShort - cand.points;
        next.budget = SeaBudget;
        next.trySeas = false;
        next.foresight = nullptr;
        // On a sea known for sure the cycle after it can be told too: the
        // refill paths found there are judged on the seas they will deal.
        Foresight after;
        if (goal.foresight && goal.deeper > 0 && k < lows.size() &&
            cand.moves.size() < goal.foresight->stepTicks.size()) {
            after.low = lows[k];
            after.startHundredths = goal.foresight->startHundredths;
            after.stepTicks.assign(goal.foresight->stepTicks.begin() + long(cand.moves.size()),
                                   goal.foresight->stepTicks.end());
            next.foresight = &after;
            next.trySeas = true;
            next.deeper = goal.deeper - 1;
            next.budget = DeepBudget;
            next.judged = goal.deeper > 1 ? DeepCandidates : DeeperCandidates;
        }
        const Plan p = planPath(sea, cand.col, cand.row, cand.heading, next);
        if (next.foresight && p.end == PathEnd::Refill && p.value < DoneWorth) {
            // The share of the seas after that one on which the boat goes on.
            const double share = std::clamp((p.value - p.points) / SafetyWorth, 0.0, 1.0);
            score += weight * (0.7 + 0.3 * share);
            continue;
        }
        if (p.end == PathEnd::Refill || p.end == PathEnd::EndSquare || p.value >= DoneWorth)
            got = 1;
        else if (p.end == PathEnd::Whirlpool)
            got = 0.3;
        else
            got = std::clamp(p.points / 200.0, 0.0, 0.8);   // a penalty is no worse than sinking
        score += weight * got;
    }
    return total > 0 ? score / total : 0;
}

}  // namespace

Plan planPath(const Board& board, int col, int row, int heading, const Goal& goal) {
    Search search(board, goal);
    search.passed[col][row] = board.code[col][row] != RenewingBonus;   // it comes back
    search.sail(col, row, heading, goal.meter, 0);
    std::vector<Candidate>& cands = search.candidates;
    if (!goal.trySeas || cands.empty() || search.best.value >= DoneWorth) return search.best;
    // The best candidates with different landings, judged on random seas.
    std::stable_sort(cands.begin(), cands.end(),
                     [](const Candidate& a, const Candidate& b) { return a.value > b.value; });
    Random random{2463534242u};
    for (int c = 1; c <= Cols; ++c)
        for (int r = 1; r <= Rows; ++r)
            random.state = random.state * 31 + uint32_t(board.code[c][r] + 7);
    random.state = random.state * 31 + uint32_t(col * 100 + row * 10 + heading);
    if (random.state == 0) random.state = 1;
    Plan best = search.best;
    double bestValue = best.end == PathEnd::Whirlpool && goal.foresight ? best.value : -1e9;
    std::vector<const Candidate*> judged;
    for (const Candidate& cand : cands) {
        const int most = goal.judged > 0 ? goal.judged
                         : goal.foresight ? ForeseenCandidates : Candidates;
        if (int(judged.size()) >= most) break;
        bool seen = false;
        for (const Candidate* j : judged)
            seen = seen || (j->col == cand.col && j->row == cand.row && j->heading == cand.heading &&
                            (!goal.foresight || j->moves.size() == cand.moves.size()));
        if (seen) continue;
        judged.push_back(&cand);
        std::vector<Board> seas;
        std::vector<int> weights;
        std::vector<uint8_t> lows;
        if (goal.foresight)
            seas = exactSeas(board, col, row, cand, *goal.foresight, weights, lows);
        if (seas.empty()) {
            weights.clear();
            lows.clear();
            for (int k = 0; k < Seas; ++k) seas.push_back(refilledSea(board, col, row, cand, random));
        }
        const double value = cand.points + SafetyWorth * nextCycle(seas, weights, lows, goal, cand);
        if (value > bestValue) {
            bestValue = value;
            best.value = value;
            best.points = cand.points;
            best.moves = cand.moves;
            best.end = PathEnd::Refill;
        }
    }
    return best;
}

double planOutlook(const Plan& p) {
    if (p.value >= DoneWorth || p.end == PathEnd::EndSquare) return 1;
    if (p.end == PathEnd::Refill) return std::clamp((p.value - p.points) / SafetyWorth, 0.0, 1.0);
    if (p.end == PathEnd::Whirlpool) return 0.3;
    return 0;
}

int clicksToBlock(int code, int heading) {
    int turned = code;
    for (int turn = 0; turn < 4; ++turn, turned = rotated(turned)) {
        if (turn > 0 && turned == code) break;
        if (turned != Whirlpool && enterHeading(turned, heading) == 0) return turn;
    }
    return -1;
}

}  // namespace autoplay
