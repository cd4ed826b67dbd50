// The cost of a level's set-up: generateLevel with all its block puts, on
// the sprite sheet cut from the game-screen picture (KELPAR.OV2 in the
// build folder), or on plain boxes where the picture is not there.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_support.h"
#include "board/board.h"
#include "board/level_gen.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "host/headless/headless_backend.h"
#include "platform/machine.h"
#include "platform/screen.h"
#include "state/state.h"
#include "resources/picture.h"
#include "resources/sprite_sheet.h"

namespace {

// A headless machine with the sprite sheet ready; true when it came from
// the real picture.
bool prepareMachine(std::unique_ptr<platform::headless::HeadlessBackend>& machine) {
    machine = std::make_unique<platform::headless::HeadlessBackend>(
        platform::Script{}, 1'000'000'000'000'000);
    platform::setBackend(machine.get());
    platform::resetMachine();
    platform::setGraphicsMode();
    int result = -1;
    if (benchsupport::enterBuildFolder()) resources::decodePicture("KELPAR.OV2", 0, 0, result);
    const bool real = result == 0;
    if (!real)
        for (int i = 0; i < 16; ++i) platform::drawBox(i * 40, 0, i * 40 + 39, 349, i, true);
    resources::cutSpriteSheet(state::sprites);
    board::fillPixelTables();
    return real;
}

void BM_GenerateLevel(benchmark::State& state) {
    std::unique_ptr<platform::headless::HeadlessBackend> machine;
    const bool real = prepareMachine(machine);
    state::game.level = static_cast<int>(state.range(0));
    state::game.bonusRound = static_cast<int>(state.range(1));
    for (auto _ : state) {
        // A new clock value for each sea, as between two levels.
        state.PauseTiming();
        machine->waitUntil(platform::tickStartMicros(platform::tickCount() + 1));
        state.ResumeTiming();
        board::generateLevel();
        benchmark::DoNotOptimize(board::board);
    }
    state.SetLabel(real ? "game-screen sprites" : "plain sprites");
    platform::setBackend(nullptr);
}
BENCHMARK(BM_GenerateLevel)
    ->ArgNames({"level", "bonus"})
    ->Args({1, 0})
    ->Args({8, 0})
    ->Args({26, 0})
    ->Args({12, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
