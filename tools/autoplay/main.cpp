// autoplay [--runner PATH] [--games N] [--initials ABC] [--limit SECONDS]
//          [--clock HH:MM:SS.CC] [--log FILE] [--trace on]
//
// Plays whole games of KELPAR through the live headless runner, the way a
// person does: it looks at the screen (a dump of page 0 once a second, just
// after the boat's step), tells the tiles of the board apart by comparing
// them with the sprites of the game picture, plans the boat's path and
// clicks tiles ahead of it.  Before a sea refill or a sail into the
// whirlpool whose outcome it can tell from the game's generator, it may hold
// the boat back with the top-ten table (the scores button) so that the refill
// or the whirlpool's move comes at a moment that leaves the boat a good way
// on.  It runs in the current folder, which holds the
// data files.  It prints a line per level and exits 0 when every game
// reached the completion screen after level 30, 1 when one ended before.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>

#include "generator.h"
#include "label_reader.h"
#include "planner.h"
#include "runner_link.h"
#include "screen_reader.h"

namespace autoplay {
namespace {

// Clicks that come while the game waits (its tones queue one behind the
// other) reach it in one poll and count once, so they are spaced out and
// checked by a second look.
constexpr double ClickGap = 0.05;
constexpr int Margin = 24;          // points kept above the target before sinking

std::string timeText(double t) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", t);
    return text;
}

struct Options {
    std::string runner = "./kelpar-headless";
    int games = 1;
    std::string initials = "AP";
    double limit = 20000;
    bool trace = false;   // a line per look on standard error
    std::string log;      // a file for the lines sent
    std::string clock;    // the time of day at start, which seeds the game
};

class Player {
public:
    explicit Player(const Options& o) : options(o) {}
    int run();

private:
    bool look(double t, View& view);
    void at(double t, const std::string& what) {
        // The runner takes its lines in time order; many clicks in one
        // countdown can run past the next look.
        t = std::max(t, lastSent);
        lastSent = t;
        const std::string line = "at " + timeText(t) + " " + what;
        link.send(line);
        if (log) std::fprintf(log, "%s\n", line.c_str());
    }
    void clickCell(double& t, int col, int row, int times) {
        for (int k = 0; k < times; ++k, t += ClickGap)
            at(t, "click " + std::to_string(cellX(col) + 20) + " " +
                      std::to_string(cellY(row) + 15));
    }
    void startLevel(bool bonus);
    void checkLevelLabel(double t);
    void endLevel(double now);
    // Whether it clicked; `check` for the second look of a second, which
    // only mends the next cell.
    bool play(double t, const View& view, bool check);
    void countSteps(double t, const View& view);
    // What the generator will deal from the look at `t` on, null while its
    // low bits are not known.
    const Foresight* foresightAt(double t, const View& view);
    bool countdown(double& t, const View& view);
    void remember(double t, const View& view);
    void learnFromRefill(double t, const View& view);
    void learnFromDeal(double t, const View& view);
    int64_t firstCountdownEnd() const;
    bool planStillGood(double t, const View& view);
    void timeRefill(double lookT, double& t, const View& view);
    void timeWhirlpool(double lookT, double& t, const View& view);
    double tableOpening(double lookT, double t) const;
    int64_t holdWithTable(double lookT, double& t, int mostSeconds, double best, double good,
                          const char* what, const std::function<double(int64_t stepMicros)>& valueAt);
    void noteStep(double lookT, const View& view, bool endSquare);
    void timeLevelEnd(double lookT, double& t, const View& view, bool endSquare);
    void makePlan(double t, const View& view);
    Goal goalNow(double t, const View& view);
    Board boardOf(const View& view) const;
    int earned() const { return 8 * (steps + refills) + penalties + bonus; }
    // The points the level asks for; a bonus round and the last level end
    // well whatever the score.
    int target() const { return bonusRound || level >= 30 ? -Margin : 30 * level + 250; }

    Options options;
    double lastSent = 0;
    std::FILE* log = nullptr;   // every line sent, to replay a game from a file
    livelink::RunnerLink link;
    SpriteSet sheet;
    LabelReader labels;
    Page page;

    // The game.
    int level = 0, gameScore = 0, gamesDone = 0, gamesCompleted = 0;
    bool bonusRound = false, inLevel = false;
    Screen lastScreen = Screen::Other;
    // The level.
    double levelStart = 0;
    int steps = 0, bonus = 0, penalties = 0, refills = 0, meterSteps = 0;
    bool endRequired = false, mayTurnBoat = false;
    // The boat has reached the end square: the level ends at the game's next
    // pass, though the board still shows for a moment.  A click sent then
    // (a table held open for a refill) would close the next boat facts
    // unseen, and the level count would slip.
    bool levelOver = false;
    int shownScoreLag = 0;   // points of unseen end-square steps, for the level lines
    int lastCol = 0, lastRow = 0, expectCol = 0, expectRow = 0, expectCode = -1;
    bool lastMeterFull = false;
    // The headings chosen for the boats standing on the sea in a countdown, 0 where none.
    std::array<std::array<int, Rows + 1>, Cols + 1> wantedHeading{};
    std::array<std::array<bool, Rows + 1>, Cols + 1> renewing{};   // the renewing tiles seen
    // The path followed, and the shapes of the sea it was planned on.
    Plan plan;
    bool planned = false;
    std::array<std::array<int, Rows + 1>, Cols + 1> planShapes{};
    // The game's random generator: the time of day at the machine's start,
    // the low 8 bits of its state once a refill has shown them, and the tick
    // of the boat's first step after the countdown that a refill starts.
    int64_t startHundredths = 36000LL * 100;
    bool tracked = false;
    uint8_t low = 0;
    int64_t firstStepTick = -1;
    Foresight foresight;
    // The sea at the last look, to tell what a refill found.
    Board lastSea;
    double lastLook = 0;
    int refillsSeen = 0, refillsKnown = 0, levelsKnown = 0;
    bool dealLooked = false;         // the level's sea has been looked at
    int whirlCol = 0, whirlRow = 0;  // the whirlpool last seen
    double dealtBefore = 0;          // the level was dealt before this moment
    double factsClosed = 0;          // the click that closed the boat facts
    bool noteShown = false;          // the end-square note came after them
    bool planForeseen = false;       // the plan knew the refill's sea
    // After the top-ten table has held the boat back for a refill: the
    // moment of its step and the first look after it.
    double tableStep = -1, resumeLook = 0;
    int tablesOpened = 0;
    Board tableSea;   // the sea the refill after the table was told to deal
    WhirlpoolMove whirlTold;   // where the whirlpool was told to go, when known
    // The tick of the boat's step after the last look at it sailing, which
    // ends the level when it sinks the boat or reaches the end square.
    int64_t lastStepTick = 0;
    bool lastEndSquare = false, lastEndRequired = false;
    int lastBonus = 0;
    // The score that grants the next bonus round; whether the end of this
    // level has been timed, and the tick its next level was told to be dealt in.
    int bonusThreshold = 2500;
    // The looks at play whose level label told another level than counted,
    // and those where it showed none of its texts.
    int labelSlips = 0, labelsUnread = 0;
    bool endTimed = false;
    int64_t dealTold = -1;
};

bool Player::look(double t, View& view) {
    const std::string file = "autoplay-screen.raw";
    at(t, "dump " + file);
    std::string line;
    while (link.readLine(line)) {
        if (line.rfind("at ", 0) == 0) {
            if (line.find(" dumped ") == std::string::npos || !readDump(file, page)) {
                std::fprintf(stderr, "autoplay: %s\n", line.c_str());
                return false;
            }
            view = readView(sheet, page);
            return true;
        }
        std::printf("runner: %s\n", line.c_str());   // "ended T" or "limit T"
        return false;
    }
    return false;
}

void Player::startLevel(bool bonus_) {
    bonusRound = bonus_;
    if (!bonusRound) ++level;
    endTimed = false;
    inLevel = true;
    steps = bonus = penalties = refills = meterSteps = 0;
    endRequired = false;
    levelOver = false;
    mayTurnBoat = true;
    wantedHeading = {};
    renewing = {};
    lastCol = lastRow = 0;
    expectCode = -1;
    lastMeterFull = false;
    planned = false;
    tracked = false;   // the new sea has used the generator
    dealLooked = false;
}

// The level counted should be the one the panel names.  A level start
// missed (its boat facts closed unseen) would put every line after it off
// by one: the level seen ends there, and the one the label names starts.
void Player::checkLevelLabel(double t) {
    const int shown = labels.read(page);
    if (shown < 0) {
        ++labelsUnread;
        return;
    }
    if (shown == (bonusRound ? 0 : level)) return;
    std::printf("the panel shows %s, counted %s %d\n",
                shown == 0 ? "a bonus round" : ("level " + std::to_string(shown)).c_str(),
                bonusRound ? "a bonus round after level" : "level", level);
    ++labelSlips;
    endLevel(t);
    if (shown == 0) bonusThreshold += 2500;
    else level = shown - 1;
    startLevel(shown == 0);
    levelStart = dealtBefore = factsClosed = t;
    noteShown = false;
}

void Player::endLevel(double now) {
    if (!inLevel) return;
    inLevel = false;
    gameScore += earned();
    // The line tells the game's own figures: the step onto the end square
    // counts there (8 points and 50 bonus points) also when the level ended
    // before a look saw the boat on it.  The planner keeps its own count,
    // which it has been tuned with.
    const bool unseenEnd = expectCode == EndSquare && !levelOver;
    if (unseenEnd) shownScoreLag += 8 + 50;
    std::printf("level %d%s: score %d bonus %d steps %d seconds %.2f%s\n", level,
                bonusRound ? " bonus round" : "", gameScore + shownScoreLag,
                bonus + (unseenEnd ? 50 : 0), steps + (unseenEnd ? 1 : 0), now - levelStart,
                endRequired ? " (end square)" : "");
    std::fflush(stdout);
}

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

const Foresight* Player::foresightAt(double t, const View& view) {
    if (!tracked) return nullptr;
    const int64_t now = int64_t(t * 1e6);
    // The first countdown of a level ends at a moment not followed here.
    if (!view.sailing && firstStepTick <= tickAt(now)) return nullptr;
    int64_t tick = !view.sailing && firstStepTick > tickAt(now) ? firstStepTick
                                                                 : nextStepTick(startHundredths, now);
    foresight.low = low;
    foresight.startHundredths = startHundredths;
    foresight.stepTicks.clear();
    for (int k = 0; k < 64; ++k, tick = nextStepTick(startHundredths, tickStart(tick)))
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
    int64_t tick = tickAt(int64_t(factsClosed * 1e6) + 4000) + (noteShown ? 54 : 0);
    tick = tickAt(tickStart(tick + 5) + 10 * 5493) + 18;
    for (int k = 0; k < 8; ++k) tick = nextStepTick(startHundredths, tickStart(tick));
    return tick;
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
    for (int k = 0; k < 2; ++k) tick = nextStepTick(startHundredths, tickStart(tick));
    firstStepTick = tick;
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
    lastStepTick = tickAt(step);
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
                                                                        tickAt(stepMicros)));
                                       });
    if (step < 0) return;
    whirlTold = moveWhirlpool(sea, expectCol, expectRow, low, startHundredths, tickAt(step));
    lastStepTick = tickAt(step);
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
                                       [&](int64_t stepMicros) { return outlook(tickAt(stepMicros)); });
    if (step < 0) return;
    lastStepTick = tickAt(step);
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
                         int(tickStart(firstStepTick) > int64_t(lastLook * 1e6) &&
                             tickStart(firstStepTick) <= int64_t(t * 1e6)),
                         tickStart(firstStepTick) / 1e6, t);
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

int Player::run() {
    std::string error;
    if (!sheet.load("KELPAR.OV2", error) || !labels.load(error)) {
        std::fprintf(stderr, "autoplay: %s\n", error.c_str());
        return 2;
    }
    if (!options.log.empty()) log = std::fopen(options.log.c_str(), "w");
    std::ostringstream extra;
    extra << "--limit " << options.limit;
    if (!link.start(options.runner, extra.str(), error)) {
        std::fprintf(stderr, "autoplay: cannot start %s: %s\n", options.runner.c_str(),
                     error.c_str());
        return 2;
    }
    // Looks come after the boat's steps, which follow the changes of the
    // time of day's second (given to the nearest second, so it changes when
    // the hundredths pass 50), and after the tones of a step; a second look
    // checks the clicks made, before the next step.
    int hundredths = 0;
    if (!options.clock.empty()) {
        link.send("clock " + options.clock);
        const size_t dot = options.clock.find('.');
        if (dot != std::string::npos) hundredths = std::atoi(options.clock.c_str() + dot + 1);
        int h = 0, m = 0, sec = 0;
        if (std::sscanf(options.clock.c_str(), "%d:%d:%d", &h, &m, &sec) == 3)
            startHundredths = ((h * 60LL + m) * 60 + sec) * 100 + hundredths;
    }
    const double stepPhase = std::fmod(1.5 - hundredths / 100.0, 1.0);
    const double lookPhase = std::fmod(stepPhase + 0.38, 1.0);
    double t = lookPhase + (lookPhase < 0.5 ? 1 : 0);
    bool check = false;
    View view;
    while (look(t, view)) {
        const Screen screen = view.screen;
        bool clicked = false;
        if (options.trace)
            std::fprintf(stderr,
                         "%.2f screen %d boats %d at %d,%d heading %d sailing %d earned %d\n",
                         t, int(screen), view.boats, view.boatCol, view.boatRow, view.boatDir,
                         int(view.sailing), earned());
        const bool again = screen == lastScreen;
        switch (screen) {
        case Screen::Directions:
            at(t + 0.05, "key 27 1");
            break;
        case Screen::BoatFacts:
        case Screen::BonusFacts:
            if (!again) {
                endLevel(t);
                if (screen == Screen::BonusFacts) bonusThreshold += 2500;
                startLevel(screen == Screen::BonusFacts);
            }
            levelStart = t;
            if (!again) dealtBefore = t;
            factsClosed = t + 0.05;
            noteShown = false;
            at(factsClosed, "click 420 170");
            break;
        case Screen::Note:
            endRequired = true;
            noteShown = true;
            break;
        case Screen::Play:
            if (inLevel) checkLevelLabel(t);
            clicked = inLevel && play(t, view, check);
            if (inLevel && view.boats == 1) remember(t, view);
            break;
        case Screen::Completion:
            endLevel(t);
            if (!again) ++gamesCompleted;
            at(t + 0.05, "click 420 170");
            break;
        case Screen::TopTenWait:
            endLevel(t);
            at(t + 0.05, "click 420 170");
            break;
        case Screen::Initials:
            endLevel(t);
            // Typed again at the next look if the field did not take them.
            at(t + 0.05, "type " + options.initials);
            at(t + 0.1, "key 13 28");
            break;
        case Screen::PlayAgain:
            endLevel(t);
            if (!again) {
                ++gamesDone;
                std::printf("refills %d, read from the generator %d, timed by the table %d; "
                            "levels read %d\n",
                            refillsSeen, refillsKnown, tablesOpened, levelsKnown);
                if (labelSlips || labelsUnread)
                    std::printf("the panel's level label: other than counted at %d looks, "
                                "not read at %d\n", labelSlips, labelsUnread);
                std::printf("game %d: %s, score %d\n", gamesDone,
                            gamesCompleted >= gamesDone ? "completed" : "ended early",
                            gameScore + shownScoreLag);
                std::fflush(stdout);
                const bool more = gamesDone < options.games;
                at(t + 0.05, more ? "key 121 21" : "key 110 49");
                level = gameScore = shownScoreLag = 0;
                bonusThreshold = 2500;
            }
            break;
        case Screen::Other:
            break;
        }
        lastScreen = screen;
        const double nextStepLook = std::floor(t - lookPhase + 1e-6) + 1 + lookPhase;
        check = clicked && !check && screen == Screen::Play;
        t = check ? t + 0.42 : nextStepLook;
        if (resumeLook > t) {
            check = false;
            t = std::floor(resumeLook - lookPhase + 1e-6) + 1 + lookPhase;
            resumeLook = 0;
        }
    }
    const int status = link.finish();
    if (log) std::fclose(log);
    if (status != 0) std::fprintf(stderr, "autoplay: the runner ended with status %d\n", status);
    return status == 0 && gamesDone == options.games && gamesCompleted == options.games ? 0 : 1;
}

}  // namespace
}  // namespace autoplay

int main(int argc, char** argv) {
    autoplay::Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i], value = argv[i + 1];
        if (option == "--runner")
            options.runner = value;
        else if (option == "--games")
            options.games = std::atoi(value.c_str());
        else if (option == "--initials")
            options.initials = value;
        else if (option == "--limit")
            options.limit = std::atof(value.c_str());
        else if (option == "--clock")
            options.clock = value;
        else if (option == "--log")
            options.log = value;
        else if (option == "--trace")
            options.trace = value == "on";
        else {
            std::fprintf(stderr, "usage: autoplay [--runner PATH] [--games N] [--initials ABC] "
                                 "[--limit SECONDS]\n");
            return 2;
        }
    }
    if (argc % 2 == 0 || options.games < 1) {
        std::fprintf(stderr, "usage: autoplay [--runner PATH] [--games N] [--initials ABC] "
                             "[--limit SECONDS]\n");
        return 2;
    }
    return autoplay::Player(options).run();
}
