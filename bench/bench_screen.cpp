// The screen's hot paths: converting the visible page to RGB for the
// monitor, putting the 41 x 31 board cells, and the page copies of the
// overlays.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/screen.h"

using namespace platform;

namespace {

// A graphics screen with something on every pixel of both pages.
void prepareGraphics() {
    resetScreenState();
    setGraphicsMode();
    for (int page = 0; page < 2; ++page) {
        uint8_t* p = pagePixels(page);
        for (int i = 0; i < ScreenWidth * ScreenHeight; ++i)
            p[i] = static_cast<uint8_t>((i * 7 + i / ScreenWidth) & 15);
    }
}

void BM_RenderGraphicsPage(benchmark::State& state) {
    prepareGraphics();
    std::vector<uint8_t> rgb;
    for (auto _ : state) {
        renderVisible(rgb);
        benchmark::DoNotOptimize(rgb.data());
    }
    state.SetBytesProcessed(state.iterations() * ScreenWidth * ScreenHeight);
}
BENCHMARK(BM_RenderGraphicsPage);

void BM_RenderTextScreen(benchmark::State& state) {
    resetScreenState();
    for (int i = 0; i < TextColumns * TextRows; ++i)
        screen().text[i] = TextCell{static_cast<uint8_t>(i), static_cast<uint8_t>(i * 3)};
    std::vector<uint8_t> rgb;
    for (auto _ : state) {
        renderVisible(rgb);
        benchmark::DoNotOptimize(rgb.data());
    }
}
BENCHMARK(BM_RenderTextScreen);

void BM_PutBlockUnaligned(benchmark::State& state) {
    prepareGraphics();
    SpriteBlock cell;
    captureBlock(3, 5, 43, 35, cell);   // 41 x 31, like a board cell
    for (auto _ : state) {
        putBlock(237, 27, cell);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PutBlockUnaligned);

void BM_CopyPage(benchmark::State& state) {
    prepareGraphics();
    for (auto _ : state) {
        copyPage(0, 1);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyPage);

}  // namespace
