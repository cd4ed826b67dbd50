// The boat's way: the sea as the planner sees it, the path planned on it,
// the clicks that turn the tiles ahead and the boats in a countdown, and the
// count of the steps the boat has made.
#include "player.h"

#include <algorithm>

namespace autoplay {

// The sea as the planner sees it: renewing tiles are there even while
// they wait to come back, and so is the tile under the boat.
Board Player::boardOf(const View& view) const {
    Board board;
    for (int c = 1; c <= Cols; ++c)
        for (int r = 1; r <= Rows; ++r) {
            board.code[c][r] = view.code[c][r];
            if (view.code[c][r] == Empty && renewing[c][r]) board.code[c][r] = RenewingBonus;
        }
    if (view.boats == 1 && view.boatCol == expectCol && view.boatRow == expectRow &&
        expectCode == RenewingBonus)
        board.code[view.boatCol][view.boatRow] = RenewingBonus;
    return board;
}

void Player::remember(double t, const View& view) {
    for (int c = 1; c <= Cols; ++c)
        for (int r = 1; r <= Rows; ++r) {
            lastSea.code[c][r] = view.code[c][r];
            if (view.code[c][r] == Whirlpool) {
                whirlCol = c;
                whirlRow = r;
            }
        }
    lastLook = t;
}

Goal Player::goalNow(double t, const View& view) {
    Goal goal;
    goal.meter = std::max(meterSteps, 0);
    goal.endRequired = endRequired;
    goal.pointsShort = target() + Margin - earned();
    goal.foresight = foresightAt(t, view);
    return goal;
}

// The clicks of a countdown: the boat can still be turned on the spot.
// Whether it was turned.
bool Player::countdown(double& t, const View& view) {
    if (!mayTurnBoat) return false;
    bool turned = false;
    // Before the first countdown ends other boats stand on the sea and look
    // like this one; turning them does no harm, since they become tiles.
    for (int col = 1; col <= Cols; ++col)
        for (int row = 1; row <= Rows; ++row) {
            if (view.code[col][row] != Boat) continue;
            const int now = view.heading[col][row];
            if (wantedHeading[col][row] == 0) {
                const Board board = boardOf(view);
                Goal goal = goalNow(t, view);
                goal.budget /= 4;
                double bestValue = -1e9;
                for (int turns = 0; turns < 4; ++turns) {
                    const int heading = (now - 1 + turns) % 4 + 1;
                    const Plan p = planPath(board, col, row, heading, goal);
                    const double value = p.value - 0.01 * turns;
                    // Sinking at once is a way too once the level is won.
                    const bool way = !p.moves.empty() || p.value >= DoneWorth;
                    if (way && value > bestValue) {
                        bestValue = value;
                        wantedHeading[col][row] = heading;
                    }
                }
                if (wantedHeading[col][row] == 0) wantedHeading[col][row] = now;
            }
            const int turns = (wantedHeading[col][row] - now + 4) % 4;
            clickCell(t, col, row, turns);
            turned = turned || turns > 0;
        }
    return turned;
}

// Counts the boat's steps and the points they gave from where it stands now.
void Player::countSteps(double t, const View& view) {
    const int col = view.boatCol, row = view.boatRow;
    if (view.boats == 1 && lastCol != 0 && (col != lastCol || row != lastRow)) {
        ++steps;
        ++meterSteps;
        if (col == expectCol && row == expectRow) {
            if (expectCode == BonusVertical || expectCode == BonusHorizontal || expectCode == RenewingBonus) bonus += 15;
            if (expectCode == BigBonus) bonus += 50;
            if (expectCode == EndSquare) {
                bonus += 50;
                levelOver = true;
            }
            if (expectCode == Penalty) penalties -= 100;
            if (planned && !plan.moves.empty() && plan.moves.front().col == col &&
                plan.moves.front().row == row)
                plan.moves.erase(plan.moves.begin());
            else
                planned = false;
        } else {
            mayTurnBoat = true;   // the whirlpool put the boat down elsewhere, on its new place
            whirlCol = col;
            whirlRow = row;
            wantedHeading = {};
            planned = false;
            // The place it drew was told, unless the boat is elsewhere.
            tracked = whirlTold.found && whirlTold.col == col && whirlTold.row == row;
            if (options.trace)
                std::fprintf(stderr, "whirlpool as told %d\n", int(tracked));
            if (tracked) {
                low = whirlTold.lowAfter;
                firstStepTick = whirlTold.firstStepTick;
            }
            whirlTold = WhirlpoolMove{};
        }
        if (lastMeterFull && !view.meterFull) {
            ++refills;
            bonus += 25;
            meterSteps = 0;
            learnFromRefill(t, view);
        }
    }
    if (view.boats == 1) {
        lastCol = col;
        lastRow = row;
        lastMeterFull = view.meterFull;
        // The meter as the panel shows it, which also counts the steps missed.
        if (!view.meterFull || meterSteps < MeterLength) meterSteps = view.meter;
    }
}

// Whether the path planned still fits the sea: the boat is where it leads,
// the cells ahead still have their shapes, and no new tiles have come.
bool Player::planStillGood(double t, const View& view) {
    if (!planned || plan.moves.empty()) return false;
    if (!planForeseen && foresightAt(t, view)) return false;   // it can be told better now
    if (plan.end != PathEnd::Refill && plan.end != PathEnd::EndSquare && plan.value < 5000)
        return false;   // a path with no good end: look again from here
    const Board board = boardOf(view);
    for (const Move& m : plan.moves) {
        const int code = board.code[m.col][m.row];
        if (code != Unknown && code != Boat && shape(code) != shape(m.code)) return false;
    }
    for (int c = 1; c <= Cols; ++c)
        for (int r = 1; r <= Rows; ++r) {
            const int code = board.code[c][r];
            if (code == Empty || code == Unknown || code == Boat || code == Whirlpool) continue;
            if (shape(code) != planShapes[c][r]) return false;
        }
    return true;
}

void Player::makePlan(double t, const View& view) {
    const Board board = boardOf(view);
    const Goal goal = goalNow(t, view);
    plan = planPath(board, view.boatCol, view.boatRow, view.boatDir, goal);
    planForeseen = goal.foresight != nullptr;
    planned = true;
    for (int c = 1; c <= Cols; ++c)
        for (int r = 1; r <= Rows; ++r) planShapes[c][r] = shape(board.code[c][r]);
    if (options.trace)
        std::fprintf(stderr, "  plan value %.0f points %d end %d length %zu meter %d short %d\n",
                     plan.value, plan.points, int(plan.end), plan.moves.size(), meterSteps,
                     goalNow(t, view).pointsShort);
    if (options.trace)
        for (int r = 1; r <= Rows; ++r) {
            std::string text = "   ";
            for (int c = 1; c <= Cols; ++c) text += " " + std::to_string(view.code[c][r]);
            std::fprintf(stderr, "%s\n", text.c_str());
        }
}

bool Player::play(double t, const View& view, bool check) {
    const double lookT = t;
    if (view.boats == 0) return false;   // spinning in the whirlpool, sinking
    const double firstClick = t + ClickGap / 5;
    if (!dealLooked && !view.sailing) learnFromDeal(t, view);
    countSteps(t, view);
    if (levelOver) return false;   // no clicks, no table: they would reach the next level
    if (view.endCol) endRequired = true;   // the end square shows only where it is asked for
    for (int c = 1; c <= Cols; ++c)
        for (int r = 1; r <= Rows; ++r)
            if (view.code[c][r] == RenewingBonus) renewing[c][r] = true;

    t = firstClick;
    if (!view.sailing) {
        if (countdown(t, view)) return true;
        if (view.boats > 1) return false;   // which boat sails is seen when the others have gone
    } else {
        if (mayTurnBoat && options.trace && firstStepTick > 0)
            std::fprintf(stderr, "first step foreseen %d (%.3f, look %.3f)\n",
                         int(platform::tickStartMicros(firstStepTick) > int64_t(lastLook * 1e6) &&
                             platform::tickStartMicros(firstStepTick) <= int64_t(t * 1e6)),
                         platform::tickStartMicros(firstStepTick) / 1e6, t);
        // The first step of a level draws the whirlpool anew: the path is
        // planned again on the sea as it is now.
        if (mayTurnBoat) planned = false;
        mayTurnBoat = false;
    }

    const int col = view.boatCol, row = view.boatRow, heading = view.boatDir;
    int nc, nr;
    bool crossed;
    cellAhead(col, row, heading, nc, nr, crossed);
    expectCol = nc;
    expectRow = nr;
    const int code = view.code[nc][nr];

    if (earned() >= target() + Margin && !endRequired) {
        // The level is judged on points: end it by sinking the boat.
        const int block = clicksToBlock(code, heading);
        if (block >= 0) {
            noteStep(lookT, view, false);
            clickCell(t, nc, nr, block);
            if (!check) timeLevelEnd(lookT, t, view, false);
            expectCode = -1;
            planned = false;
            return block > 0;
        }
    }
    if (!check && !planStillGood(t, view)) makePlan(t, view);
    if (!planned || plan.moves.empty() || plan.moves.front().col != nc ||
        plan.moves.front().row != nr) {
        expectCode = -1;
        planned = false;
        noteStep(lookT, view, false);
        return false;   // no way on: the boat sinks
    }
    expectCode = plan.moves.front().code;
    // The cells ahead in the order the boat reaches them, while the clicks
    // still come before its next step.
    const double until = t + (check ? 0.12 : 0.40);
    bool nextTurned = false;
    for (size_t k = 0; k < plan.moves.size() && t < until; ++k) {
        const Move& m = plan.moves[k];
        const int clicks = clicksBetween(view.code[m.col][m.row], m.code);
        if (clicks <= 0) continue;
        const int room = int((until - t) / ClickGap + 0.999);
        clickCell(t, m.col, m.row, std::min(clicks, room));
        if (k == 0) nextTurned = true;
        if (check) break;
    }
    if (options.trace)
        std::fprintf(stderr, "  next %d,%d code %d -> %d left %zu\n", nc, nr, code, expectCode,
                     plan.moves.size());
    if (!check && crossed && view.meterFull && view.sailing) timeRefill(lookT, t, view);
    if (!check && !crossed && view.sailing && expectCode == Whirlpool) timeWhirlpool(lookT, t, view);
    noteStep(lookT, view, expectCode == EndSquare);
    if (!check && expectCode == EndSquare) timeLevelEnd(lookT, t, view, true);
    return nextTurned || (t > firstClick && !check);
}

}  // namespace autoplay
