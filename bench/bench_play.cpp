// The cost of a pass of the play loop: one with nothing to draw (the boat
// sails, no tick is due, the whirlpool is between blinks) and one in which
// the boat takes a step.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_support.h"
#include "board/board.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "host/headless/headless_backend.h"
#include "platform/input.h"
#include "platform/machine.h"
#include "platform/screen.h"
#include "play/play_loop.h"
#include "state/state.h"
#include "resources/picture.h"
#include "resources/sprite_sheet.h"

namespace {

using state::level;

// A sailing boat heading right on a sea of crossings, the whirlpool in a
// corner off its row and column.
void prepareLevel(std::unique_ptr<platform::headless::HeadlessBackend>& machine) {
    machine = std::make_unique<platform::headless::HeadlessBackend>(
        platform::Script{}, 1'000'000'000'000'000);
    platform::setBackend(machine.get());
    platform::resetMachine();
    state::run = state::RunState{};
    state::game = state::GameState{};
    state::level = state::LevelState{};
    platform::resetMouse(state::run.mouseButtons);
    platform::setGraphicsMode();
    int result = -1;
    if (benchsupport::enterBuildFolder()) resources::decodePicture("KELPAR.OV2", 0, 0, result);
    resources::cutSpriteSheet(state::sprites);
    board::fillPixelTables();
    for (int c = 1; c <= board::Columns; ++c)
        for (int r = 1; r <= board::Rows; ++r) {
            board::board[size_t(c)][size_t(r)] = board::Crossing;
            board::drawCell(c, r, state::sprites.tileCrossing);
        }
    level.whirlCol = 8;
    level.whirlRow = 7;
    board::board[8][7] = board::Whirlpool;
    level.boatCol = 2;
    level.boatRow = 3;
    level.boatDir = board::Heading::Right;
    level.boatMoving = 1;
    state::run.soundOff = 1;
    platform::showMouse();
    platform::setTimeOfDay("10:00:00");
    level.tickTime = platform::timeOfDay();
}

void BM_PlayPassIdle(benchmark::State& state) {
    std::unique_ptr<platform::headless::HeadlessBackend> machine;
    prepareLevel(machine);
    // Every pass moves virtual time on by 4 ms.  Before the time of day can
    // change its second (a move tick) or 200 passes make a blink, the clock
    // is set back, outside the measured time.
    int passes = 0;
    for (auto _ : state) {
        if (++passes == 100) {
            state.PauseTiming();
            passes = 0;
            platform::setTimeOfDay("10:00:00");
            level.tickTime = platform::timeOfDay();
            level.whirlBlinkCount = 0;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(play::playPass());
    }
    if (state::game.levelOver != 0 || level.boatCol != 2) state.SkipWithError("the boat moved");
    platform::setBackend(nullptr);
}
BENCHMARK(BM_PlayPassIdle)->Unit(benchmark::kNanosecond);

void BM_PlayPassWithAStep(benchmark::State& state) {
    std::unique_ptr<platform::headless::HeadlessBackend> machine;
    prepareLevel(machine);
    for (auto _ : state) {
        state.PauseTiming();
        // Back to the left of the row, with the crossing ahead of it.
        level.boatCol = 2;
        board::board[3][3] = board::Crossing;
        level.whirlBlinkCount = 0;
        // A tick is due: tickTime one second before now in its ones digit.
        level.tickTime = platform::timeOfDay();
        char& ones = level.tickTime.back();
        ones = ones == '0' ? '9' : char(ones - 1);
        state.ResumeTiming();
        benchmark::DoNotOptimize(play::playPass());
        if (level.boatCol != 3) {
            state.SkipWithError("the boat did not step");
            break;
        }
    }
    platform::setBackend(nullptr);
}
BENCHMARK(BM_PlayPassWithAStep)->Unit(benchmark::kMicrosecond);

}  // namespace
