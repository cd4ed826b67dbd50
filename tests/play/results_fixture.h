// The level results run in this process on the headless machine over the
// game screen, from a level's end state set up by each test.
#pragma once

#include <cmath>
#include <cstring>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board/status_panel.h"
#include "info/info_fixture.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "play/level_results.h"
#include "play/message_strip.h"
#include "state/state.h"
#include "state/game_text.h"

namespace resultstest {

using infotest::Page;
using platform::headless::ToneRecord;

// How a level ended.
struct LevelEnd {
    int level = 5;
    double score = 600, pointsNeeded = 640, bonusPoints = 0, bonusThreshold = 2500;
    int bonusRound = 0;
    state::EndSquareState endSquareState = state::EndSquareState::None;
};

struct Outcome {
    bool goesOn = false;
    state::GameState game;
    state::LevelState play;
    int64_t startTick = 0;   // the clock tick the results began at
    int64_t ticks = 0;       // clock ticks they took
    Page before, after;  // page 0
    bool pointerShownAfter = true;
    platform::headless::RunResult run;
};

// A text as the results draw it: shadow at (x + 1, y + 1), then the text.
struct Text {
    std::string text;
    int x, y, colour, shadow, scale;
};

// The boat's cell in every run: column 4, row 3.
constexpr int BoatCol = 4, BoatRow = 3;

class Results : public infotest::InfoScreen {
protected:
    void SetUp() override {
        InfoScreen::SetUp();
        state::run = state::RunState{};
        state::game = state::GameState{};
        state::level = state::LevelState{};
    }

    // Sets up the end of a level, runs the results from the start of a
    // clock tick, then `afterwards` (for reference drawings).
    Outcome runResults(const LevelEnd& end, int soundOff = 0, const std::string& script = "",
                       const std::function<void(const Outcome&)>& afterwards = {},
                       double limitSeconds = 120) {
        Outcome o;
        o.run = runScreen(
            script,
            [&] {
                state::RunState& run = state::run;
                platform::makeColourPair(1, 1, run.colourPair1);
                platform::makeColourPair(9, 9, run.colourPair9);
                platform::makeColourPair(12, 12, run.colourPair12);
                platform::makeColourPair(15, 15, run.colourPair15);
                run.soundOff = soundOff;
                state::GameState& game = state::game;
                game.level = end.level;
                game.score = end.score;
                game.pointsNeeded = end.pointsNeeded;
                game.bonusPoints = end.bonusPoints;
                game.bonusThreshold = end.bonusThreshold;
                game.bonusRound = end.bonusRound;
                game.endSquareState = end.endSquareState;
                game.levelOver = 1;
                state::LevelState& ps = state::level;
                ps.boatCol = BoatCol;
                ps.boatRow = BoatRow;
                ps.doublePoints = 1;
                ps.meterCount = 13;
                ps.meterFull = 1;
                play::showMessage("DOUBLE POINTS !");
                platform::showMouse();
                platform::waitTicks(1);
                o.before = page(0);
                o.startTick = platform::tickCount();
                o.goesOn = play::showLevelResults();
                o.ticks = platform::tickCount() - o.startTick;
                o.after = page(0);
                o.pointerShownAfter = platform::pointerShown();
                o.game = state::game;
                o.play = state::level;
                if (afterwards) afterwards(o);
            },
            limitSeconds);
        return o;
    }

    // The rectangle (x1, y1)-(x2, y2) of a page, row by row.
    static Page region(const Page& p, int x1, int y1, int x2, int y2) {
        Page r;
        for (int y = y1; y <= y2; ++y)
            r.insert(r.end(), p.begin() + y * 640 + x1, p.begin() + y * 640 + x2 + 1);
        return r;
    }
    static Page boardArea(const Page& p) { return region(p, 235, 25, 603, 272); }

    // Puts a whole page back on page 0 (inside a run).
    static void restorePage(const Page& p) {
        std::memcpy(platform::pagePixels(0), p.data(), p.size());
        platform::touchScreen();
    }

    // What page 0's board area shows after `draw` on the cleared board.
    // Only inside a run; it draws over page 0.
    static Page drawnOnClearedBoard(const std::function<void()>& draw) {
        platform::drawBox(235, 25, 603, 272, 1, true);
        draw();
        return boardArea(page(0));
    }

    static void drawTexts(const std::vector<Text>& texts) {
        for (const Text& t : texts)
            state::drawShadowedText(t.text, t.x, t.y, colourPair(t.colour), colourPair(t.shadow),
                                    t.scale);
    }
    static int colourPair(int colour) {
        int pair = 0;
        platform::makeColourPair(colour, colour, pair);
        return pair;
    }
};

}  // namespace resultstest
