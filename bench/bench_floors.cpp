// The floors the desktop figures stand beside: what the host's own work
// costs at the least.  A changed present writes a window's worth of 32-bit
// pixels, so its floor is one memcpy of such a frame, measured the same way
// (whole-process CPU time).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void BM_FrameMemcpy(benchmark::State& state) {
    const size_t pixels = size_t(state.range(0)) * size_t(state.range(1));
    std::vector<uint32_t> from(pixels, 0xFF336699u), to(pixels, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), pixels * sizeof(uint32_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        from[pixels / 2] ^= 1;   // a frame that differs from the last
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels * sizeof(uint32_t)));
}
BENCHMARK(BM_FrameMemcpy)
    ->Args({1280, 960})
    ->Args({2560, 1920})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
