// autoplay [--runner PATH] [--games N] [--initials ABC] [--limit SECONDS]
//
// Plays whole games of KELPAR through the live headless runner, the way a
// person does: it looks at the screen (a dump of page 0 once a second, just
// after the boat's step), tells the tiles of the board apart by comparing
// them with the sprites of the game picture, plans the boat's path and
// clicks tiles ahead of it.  It runs in the current folder, which holds the
// data files.  It prints a line per level and exits 0 when every game
// reached the completion screen after level 30, 1 when one ended before.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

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
    void endLevel(double now);
    // Whether it clicked.
    bool play(double t, const View& view);
    bool countdown(double& t, const View& view);
    int earned() const { return 8 * (steps + refills) + penalties + bonus; }
    int target() const { return bonusRound ? 0 : 30 * level + 250; }

    Options options;
    std::FILE* log = nullptr;   // every line sent, to replay a game from a file
    RunnerLink link;
    SpriteSet sheet;
    Page page;

    // The game.
    int level = 0, gameScore = 0, gamesDone = 0, gamesCompleted = 0;
    bool bonusRound = false, inLevel = false;
    Screen lastScreen = Screen::Other;
    // The level.
    double levelStart = 0;
    int steps = 0, bonus = 0, penalties = 0, refills = 0, meterSteps = 0;
    bool endRequired = false, mayTurnBoat = false, hasSailed = false;
    int lastCol = 0, lastRow = 0, expectCol = 0, expectRow = 0, expectCode = -1;
    bool lastMeterFull = false;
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
    inLevel = true;
    steps = bonus = penalties = refills = meterSteps = 0;
    endRequired = false;
    mayTurnBoat = true;
    hasSailed = false;
    lastCol = lastRow = 0;
    expectCode = -1;
    lastMeterFull = false;
}

void Player::endLevel(double now) {
    if (!inLevel) return;
    inLevel = false;
    gameScore += earned();
    std::printf("level %d%s: score %d bonus %d steps %d seconds %.2f%s\n", level,
                bonusRound ? " bonus round" : "", gameScore, bonus, steps, now - levelStart,
                endRequired ? " (end square)" : "");
    std::fflush(stdout);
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
            Board board;
            for (int c = 1; c <= Cols; ++c)
                for (int r = 1; r <= Rows; ++r) board.code[c][r] = view.code[c][r];
            Goal goal;
            goal.endSquareWanted = endRequired && earned() + 58 >= target() + Margin;
            int bestTurns = 0;
            double bestValue = -1e9;
            const int now = view.heading[col][row];
            for (int turns = 0; turns < 4; ++turns) {
                const int heading = (now - 1 + turns) % 4 + 1;
                const Plan plan = planPath(board, col, row, heading, goal);
                const double value = plan.value - 0.01 * turns;
                if (plan.nextCode >= 0 && value > bestValue) {
                    bestValue = value;
                    bestTurns = turns;
                }
            }
            clickCell(t, col, row, bestTurns);
            turned = turned || bestTurns > 0;
        }
    return turned;
}

bool Player::play(double t, const View& view) {
    if (view.boats == 0) return false;   // spinning in the whirlpool, sinking
    const double firstClick = t + ClickGap / 5;
    const int col = view.boatCol, row = view.boatRow, heading = view.boatDir;
    if (view.boats == 1 && lastCol != 0 && (col != lastCol || row != lastRow)) {
        ++steps;
        ++meterSteps;
        if (col == expectCol && row == expectRow) {
            if (expectCode == BonusV || expectCode == BonusH || expectCode == Renewing) bonus += 15;
            if (expectCode == BigBonus) bonus += 50;
            if (expectCode == EndSquare) bonus += 50;
            if (expectCode == Penalty) penalties -= 100;
        } else {
            mayTurnBoat = true;   // the whirlpool put the boat down elsewhere
        }
        if (lastMeterFull && !view.meterFull) {
            ++refills;
            bonus += 25;
            meterSteps = 0;
        }
    }
    if (view.boats == 1) {
        lastCol = col;
        lastRow = row;
        lastMeterFull = view.meterFull;
    }
    if (view.endCol) endRequired = true;   // the end square shows only where it is asked for

    t = firstClick;
    if (!view.sailing) {
        if (countdown(t, view)) return true;
        if (view.boats > 1) return false;   // which boat sails is seen when the others have gone
    } else if (!hasSailed) {
        hasSailed = true;
        mayTurnBoat = false;
    } else {
        mayTurnBoat = false;
    }

    Board board;
    for (int c = 1; c <= Cols; ++c)
        for (int r = 1; r <= Rows; ++r) board.code[c][r] = view.code[c][r];
    int nc, nr;
    bool crossed;
    cellAhead(col, row, heading, nc, nr, crossed);
    expectCol = nc;
    expectRow = nr;
    const int code = board.code[nc][nr];

    const bool enough = earned() >= target() + Margin;
    if (enough && !endRequired) {
        // The level is judged on points: end it by sinking the boat.
        const int block = clicksToBlock(code, heading);
        if (block >= 0) {
            clickCell(t, nc, nr, block);
            expectCode = -1;
            return block > 0;
        }
    }
    Goal goal;
    goal.endSquareWanted = endRequired && earned() + 58 >= target() + Margin;
    goal.refillPending = view.meterFull;
    goal.stepsToRefill = std::max(1, 20 - meterSteps);
    const Plan plan = planPath(board, col, row, heading, goal);
    if (plan.nextCode < 0) {
        expectCode = -1;
        return false;   // no way on: the boat sinks
    }
    clickCell(t, nc, nr, plan.clicks);
    expectCode = plan.nextCode;
    if (options.trace)
        std::fprintf(stderr, "  next %d,%d code %d -> %d clicks %d value %.1f%s\n", nc, nr, code,
                     plan.nextCode, plan.clicks, plan.value, goal.endSquareWanted ? " to end" : "");
    return t > firstClick;
}

int Player::run() {
    std::string error;
    if (!sheet.load("KELPAR.OV2", error)) {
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
    // time of day's second half a second into each virtual second, and
    // after the tones of a step; a second look checks the clicks made.
    double t = 0.9;
    if (!options.clock.empty()) link.send("clock " + options.clock);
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
                startLevel(screen == Screen::BonusFacts);
            }
            levelStart = t;
            at(t + 0.05, "click 420 170");
            break;
        case Screen::Note:
            endRequired = true;
            break;
        case Screen::Play:
            clicked = inLevel && play(t, view);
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
                std::printf("game %d: %s, score %d\n", gamesDone,
                            gamesCompleted >= gamesDone ? "completed" : "ended early", gameScore);
                std::fflush(stdout);
                const bool more = gamesDone < options.games;
                at(t + 0.05, more ? "key 121 21" : "key 110 49");
                level = gameScore = 0;
            }
            break;
        case Screen::Other:
            break;
        }
        lastScreen = screen;
        const double nextStepLook = std::floor(t - 0.9 + 1e-6) + 1.9;
        t = clicked && nextStepLook - t > 0.9 ? t + 0.3 : nextStepLook;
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
