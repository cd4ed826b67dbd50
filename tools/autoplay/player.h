// The autoplayer's player (see main.cpp): one game session through the live
// runner, from the first look to the runner's end.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "generator.h"
#include "label_reader.h"
#include "options.h"
#include "planner.h"
#include "runner_link.h"
#include "screen_reader.h"

namespace autoplay {

// Clicks that come while the game waits (its tones queue one behind the
// other) reach it in one poll and count once, so they are spaced out and
// checked by a second look.
constexpr double ClickGap = 0.05;
constexpr int Margin = 24;          // points kept above the target before sinking

// The player: what it has seen of the game so far and what it has sent.
// Its duties are in player.cpp (the looks, the screens and the level
// count), sailing.cpp (the boat's way and the clicks that keep it), tracking.cpp
// (what it knows of the game's random generator) and table_holds.cpp (holding the
// boat back with the top-ten table).
class Player {
public:
    explicit Player(const Options& o) : options(o) {}
    int run();

private:
    bool look(double t, View& view);
    // A line to the runner, at `t` or after the last one sent.
    void at(double t, const std::string& what);
    // `times` clicks on the cell, ClickGap apart from `t` on (which moves on).
    void clickCell(double& t, int col, int row, int times);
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

}  // namespace autoplay
