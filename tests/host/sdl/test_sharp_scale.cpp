// The page scaled on the CPU: what the GPU's two steps (nearest-neighbour to
// an integer multiple, then linear into the letterbox) would show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "host/sdl/sdl_sharp_scale.h"

using platform::sdl::SharpScale;
using platform::sdl::Tap;

namespace {

constexpr int PageW = 640, PageH = 350;

// A page of hard edges: single-pixel noise over bands, in sixteen colours.
std::vector<uint8_t> patternPage() {
    static const uint8_t palette[16][3] = {
        {0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
        {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
        {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
        {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
    std::vector<uint8_t> rgb(PageW * PageH * 3);
    uint32_t seed = 7;
    for (int y = 0; y < PageH; ++y)
        for (int x = 0; x < PageW; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int colour = (x / 3 + y) % 4 == 0 ? (seed >> 16) % 16 : (x / 40 + y / 25) % 16;
            std::copy_n(palette[colour], 3, &rgb[(y * PageW + x) * 3]);
        }
    return rgb;
}

std::vector<uint32_t> drawn(SharpScale& scale, const std::vector<uint8_t>& rgb, int w, int h) {
    scale.fit(w, h);
    const int pitchPixels = w + 3;   // rows need not be packed
    std::vector<uint32_t> pixels(static_cast<size_t>(pitchPixels) * h, 0xDEADBEEF);
    scale.draw(rgb, pixels.data(), pitchPixels * 4);
    std::vector<uint32_t> packed;
    for (int y = 0; y < h; ++y)
        packed.insert(packed.end(), pixels.begin() + y * pitchPixels,
                      pixels.begin() + y * pitchPixels + w);
    return packed;
}

// The two steps as a GPU takes them: the page enlarged by whole factors,
// then sampled linearly at each pixel's centre, its edges held.
double linearSample(const std::vector<uint8_t>& rgb, int w, int h, int x, int y, int channel) {
    const int fx = std::max(1, (w + PageW - 1) / PageW), fy = std::max(1, (h + PageH - 1) / PageH);
    const int midW = PageW * fx, midH = PageH * fy;
    auto mid = [&](int mx, int my) {
        mx = std::clamp(mx, 0, midW - 1);
        my = std::clamp(my, 0, midH - 1);
        return double(rgb[((my / fy) * PageW + mx / fx) * 3 + channel]);
    };
    const double u = (x + 0.5) * midW / w - 0.5, v = (y + 0.5) * midH / h - 0.5;
    const int u0 = static_cast<int>(std::floor(u)), v0 = static_cast<int>(std::floor(v));
    const double a = u - u0, b = v - v0;
    return (1 - a) * (1 - b) * mid(u0, v0) + a * (1 - b) * mid(u0 + 1, v0) +
           (1 - a) * b * mid(u0, v0 + 1) + a * b * mid(u0 + 1, v0 + 1);
}

TEST(SharpScale, MatchesNearestToAMultipleThenLinearAtEveryLetterboxSize) {
    const std::vector<uint8_t> rgb = patternPage();
    SharpScale scale;
    // Window-sized letterboxes (4:3), one smaller than the page, odd sizes.
    const int sizes[][2] = {{1280, 960}, {933, 700}, {900, 675}, {640, 480},
                            {320, 240},  {1867, 1400}, {1281, 961}, {641, 481}};
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        const std::vector<uint32_t> pixels = drawn(scale, rgb, w, h);
        int worst = 0, worstX = 0, worstY = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t p = pixels[static_cast<size_t>(y) * w + x];
                ASSERT_EQ(p >> 24, 0xFFu);
                for (int c = 0; c < 3; ++c) {
                    const int got = (p >> (16 - 8 * c)) & 0xFF;
                    const double want = linearSample(rgb, w, h, x, y, c);
                    const int off = static_cast<int>(std::lround(std::abs(got - want)));
                    if (off > worst) worst = off, worstX = x, worstY = y;
                }
            }
        EXPECT_LE(worst, 2) << "at " << worstX << "," << worstY;
    }
}

TEST(SharpScale, WholeMultiplesAreCopiesOfPagePixels) {
    const std::vector<uint8_t> rgb = patternPage();
    SharpScale scale;
    for (const auto& factor : {std::pair{1, 1}, std::pair{2, 2}, std::pair{2, 3}}) {
        const int w = PageW * factor.first, h = PageH * factor.second;
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        const std::vector<uint32_t> pixels = drawn(scale, rgb, w, h);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* page = &rgb[((y / factor.second) * PageW + x / factor.first) * 3];
                const uint32_t want = 0xFF000000u | page[0] << 16 | page[1] << 8 | page[2];
                wrong += pixels[static_cast<size_t>(y) * w + x] != want;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// Crisp: at the usual 1280 x 960 the columns are doubled exactly, and a
// row blends only where a page row's edge falls inside it, never more
// than two neighbouring rows.
TEST(SharpScale, BlendsOnlyAcrossPagePixelEdges) {
    const std::vector<Tap> across = platform::sdl::sharpTaps(PageW, 1280);
    for (int x = 0; x < 1280; ++x) {
        EXPECT_EQ(across[x].from, x / 2);
        EXPECT_EQ(across[x].weight, 0);
    }
    const std::vector<Tap> down = platform::sdl::sharpTaps(PageH, 960);
    int blended = 0;
    for (int y = 0; y < 960; ++y) {
        SCOPED_TRACE(y);
        EXPECT_LT(down[y].weight, 256);
        EXPECT_LT(down[y].from + (down[y].weight > 0), PageH);
        if (y > 0) {
            EXPECT_LE(down[y].from - down[y - 1].from, 1);
        }
        blended += down[y].weight > 0;
    }
    EXPECT_GT(blended, 0);
    EXPECT_LT(blended, PageH);   // at most one row per edge
    EXPECT_EQ(down.front().from, 0);
    EXPECT_EQ(down.back().from, PageH - 1);
}

}  // namespace

// A partial draw of what a change of the page reaches gives the very pixels
// a whole draw gives, at every letterbox size and wherever the change is
// (a pointer's 11 x 18 at a corner or in the middle, a row, a column).
TEST(SharpScale, APartialDrawOfAChangeGivesTheWholeDrawsPixels) {
    using platform::sdl::Area;
    const std::vector<uint8_t> before = patternPage();
    std::vector<uint32_t> page(PageW * PageH);
    for (size_t i = 0; i < page.size(); ++i)
        page[i] = 0xFF000000u | before[i * 3] << 16 | before[i * 3 + 1] << 8 | before[i * 3 + 2];
    const Area changes[] = {{0, 0, 11, 18},    {629, 332, 11, 18}, {300, 170, 11, 18},
                            {0, 100, 640, 1},  {333, 0, 1, 350},   {17, 9, 1, 1}};
    for (const auto& [w, h] : {std::pair{1280, 960}, std::pair{640, 480}, std::pair{1000, 700},
                                std::pair{933, 700}, std::pair{2560, 1920}, std::pair{400, 300}}) {
        SharpScale scale;
        scale.fit(w, h);
        std::vector<uint32_t> shown(static_cast<size_t>(w) * h), whole(shown.size());
        scale.draw(page, shown.data(), w * 4);
        std::vector<uint32_t> changed = page;
        for (const Area& c : changes) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << " change at " << c.x << "," << c.y);
            for (int y = c.y; y < c.y + c.h; ++y)
                for (int x = c.x; x < c.x + c.w; ++x) changed[y * PageW + x] ^= 0x00A5C3E1u;
            const Area area = scale.covering(c);
            ASSERT_GT(area.w, 0);
            EXPECT_LT(static_cast<int64_t>(area.w) * area.h, static_cast<int64_t>(w) * h / 2 + w * 4);
            scale.draw(changed, shown.data() + static_cast<size_t>(area.y) * w + area.x, w * 4, area);
            scale.draw(changed, whole.data(), w * 4);
            EXPECT_TRUE(shown == whole);
        }
    }
}
