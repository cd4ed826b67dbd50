// Start-up until the title is on the monitor: the data-file check, the font
// load, the title picture decoded and shown, the score-file test.  Run on
// the headless machine in the build folder (where the data files are); the
// window is closed during the one-second wait that follows the title, so
// virtual time costs nothing and what is measured is the work.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_support.h"
#include "host/headless/headless_backend.h"
#include "shell/kelpar.h"

namespace {

void BM_StartUpToTitle(benchmark::State& state) {
    if (!benchsupport::enterBuildFolder()) {
        state.SkipWithError("the data files are not beside the benchmark");
        return;
    }
    platform::Script script;
    std::string error;
    platform::parseScript("at 0.5 close\n", script, error);
    platform::headless::RunOptions options;
    for (auto _ : state) {
        auto result = platform::headless::runHeadless(script, options, shell::runProgram);
        benchmark::DoNotOptimize(result.endMicros);
    }
}
BENCHMARK(BM_StartUpToTitle)->Unit(benchmark::kMillisecond);

}  // namespace
