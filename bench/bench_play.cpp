// The cost of a pass of the play loop: one with nothing to draw (the boat
// sails, no tick is due, the whirlpool is between blinks) and one in which
// the boat takes a step.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_support.h"
#include "board/board.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/headless/headless_backend.h"
#include "platform/input.h"
#include "platform/machine.h"
#include "platform/screen.h"
#include "play/play_loop.h"
#include "shell/game_state.h"
#include "shell/picture.h"
#include "shell/run_state.h"
#include "shell/sprite_sheet.h"

namespace {

using shell::play;

// A sailing boat heading right on a sea of crossings, the whirlpool in a
// corner off its row and column.
void prepareLevel(std::unique_ptr<platform::headless::HeadlessBackend>& machine) {
    machine = std::make_unique<platform::headless::HeadlessBackend>(
        platform::headless::Script{}, 1'000'000'000'000'000);
    platform::setBackend(machine.get());
    platform::resetMachine();
    shell::run = shell::RunState{};
    shell::game = shell::GameState{};
    shell::play = shell::PlayState{};
    platform::resetMouse(shell::run.mouseButtons);
    platform::setGraphicsMode();
    int result = -1;
    if (benchsupport::enterBuildFolder()) shell::decodePicture("KELPAR.OV2", 0, 0, result);
    shell::cutSpriteSheet();
    board::fillPixelTables();
    for (int c = 1; c <= board::Columns; ++c)
        for (int r = 1; r <= board::Rows; ++r) {
            board::board[size_t(c)][size_t(r)] = board::Crossing;
            board::drawCell(c, r, shell::sprites.tileCrossing);
        }
    play.whirlCol = 8;
    play.whirlRow = 7;
    board::board[8][7] = board::Whirlpool;
    play.boatCol = 2;
    play.boatRow = 3;
    play.boatDir = 2;
    play.boatMoving = 1;
    shell::run.soundOff = 1;
    platform::showMouse();
    platform::setTimeOfDay("10:00:00");
    play.tickTime = platform::timeOfDay();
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
            play.tickTime = platform::timeOfDay();
            play.whirlBlinkCount = 0;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(play::playPass());
    }
    if (shell::game.levelOver != 0 || play.boatCol != 2) state.SkipWithError("the boat moved");
    platform::setBackend(nullptr);
}
BENCHMARK(BM_PlayPassIdle)->Unit(benchmark::kNanosecond);

void BM_PlayPassWithAStep(benchmark::State& state) {
    std::unique_ptr<platform::headless::HeadlessBackend> machine;
    prepareLevel(machine);
    for (auto _ : state) {
        state.PauseTiming();
        // Back to the left of the row, with the crossing ahead of it.
        play.boatCol = 2;
        board::board[3][3] = board::Crossing;
        play.whirlBlinkCount = 0;
        // A tick is due: tickTime one second before now in its ones digit.
        play.tickTime = platform::timeOfDay();
        char& ones = play.tickTime.back();
        ones = ones == '0' ? '9' : char(ones - 1);
        state.ResumeTiming();
        benchmark::DoNotOptimize(play::playPass());
        if (play.boatCol != 3) {
            state.SkipWithError("the boat did not step");
            break;
        }
    }
    platform::setBackend(nullptr);
}
BENCHMARK(BM_PlayPassWithAStep)->Unit(benchmark::kMicrosecond);

}  // namespace
