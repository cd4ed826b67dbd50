#include "host/sdl/sdl_sharp_scale.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/screen.h"

namespace platform::sdl {

namespace {

// a and b mixed, weight / 256 of b, rounded; red and blue at once (each
// product stays within its 16 bits).
inline uint32_t blend(uint32_t a, uint32_t b, uint32_t weight) {
    const uint32_t keep = 256 - weight;
    const uint32_t redBlue = ((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * weight + 0x800080u) >> 8;
    const uint32_t green = ((a & 0x00FF00u) * keep + (b & 0x00FF00u) * weight + 0x008000u) >> 8;
    return 0xFF000000u | (redBlue & 0xFF00FFu) | (green & 0x00FF00u);
}

}  // namespace

std::vector<Tap> sharpTaps(int source, int target) {
    std::vector<Tap> taps(static_cast<size_t>(std::max(target, 0)));
    if (source <= 0 || target <= 0) return taps;
    const int factor = std::max(1, (target + source - 1) / source);
    const int middle = source * factor;   // the integer multiple
    for (int i = 0; i < target; ++i) {
        // Linear sampling of the multiple at the pixel's centre, its edge
        // pixels held (clamp to edge), as a GPU samples a texture.
        const double at = (i + 0.5) * middle / target - 0.5;
        int first = static_cast<int>(std::floor(at));
        double fraction = at - first;
        if (first < 0) first = 0, fraction = 0;
        if (first >= middle - 1) first = middle - 1, fraction = 0;
        Tap& tap = taps[static_cast<size_t>(i)];
        tap.from = static_cast<uint16_t>(first / factor);
        // Both samples inside one page pixel: that pixel alone.
        const bool edge = (first + 1) / factor != first / factor;
        tap.weight = edge ? static_cast<uint16_t>(std::lround(fraction * 256)) : 0;
        if (tap.weight == 256) tap.from = static_cast<uint16_t>(tap.from + 1), tap.weight = 0;
    }
    return taps;
}

void SharpScale::fit(int w, int h) {
    if (w == width() && h == height()) return;
    columns = sharpTaps(ScreenWidth, w);
    rows = sharpTaps(ScreenHeight, h);
    columnFrom.resize(columns.size());
    blendedColumns.clear();
    for (size_t x = 0; x < columns.size(); ++x) {
        columnFrom[x] = columns[x].from;
        if (columns[x].weight != 0) blendedColumns.push_back(static_cast<uint16_t>(x));
    }
    // One or two times across are plain copies of each page pixel.
    columnFactor = 0;
    if (w == ScreenWidth || w == 2 * ScreenWidth) {
        columnFactor = w / ScreenWidth;
        for (int x = 0; x < w; ++x) {
            const Tap tap = columns[static_cast<size_t>(x)];
            if (tap.weight != 0 || tap.from != x / columnFactor) columnFactor = 0;
        }
    }
    for (auto& row : cache) row.assign(columns.size(), 0);
    cachedRow[0] = cachedRow[1] = -1;
}

// One page row scaled across (the picture's columns from..to-1): each pixel
// a copy of its page pixel, then the few that straddle a page pixel's edge
// blended.
const uint32_t* SharpScale::scaledRow(const uint32_t* page, int row, int from, int to) {
    for (int i = 0; i < 2; ++i)
        if (cachedRow[i] == row) return cache[i].data();
    // Rows are asked for in order: the older of the two is not needed again.
    const int slot = cachedRow[0] < cachedRow[1] ? 0 : 1;
    const uint32_t* in = page + static_cast<size_t>(row) * ScreenWidth;
    uint32_t* out = cache[slot].data();
    const bool whole = from == 0 && to == width();
    if (columnFactor == 1) {
        std::memcpy(out + from, in + from, static_cast<size_t>(to - from) * sizeof(uint32_t));
    } else if (columnFactor == 2 && whole) {
        // The usual 1280 across, in a loop the compiler makes vector code of.
        for (int x = 0; x < ScreenWidth; ++x) out[2 * x] = out[2 * x + 1] = in[x];
    } else if (columnFactor == 2) {
        for (int x = from; x < to; ++x) out[x] = in[x >> 1];
    } else if (whole) {
        const uint16_t* source = columnFrom.data();
        const int w = width();
        for (int x = 0; x < w; ++x) out[x] = in[source[x]];
        for (const uint16_t x : blendedColumns) {
            const Tap tap = columns[x];
            out[x] = blend(in[tap.from], in[tap.from + 1], tap.weight);
        }
    } else {
        const uint16_t* source = columnFrom.data();
        for (int x = from; x < to; ++x) out[x] = in[source[x]];
        for (const uint16_t x : blendedColumns) {
            if (x < from || x >= to) continue;
            const Tap tap = columns[x];
            out[x] = blend(in[tap.from], in[tap.from + 1], tap.weight);
        }
    }
    cachedRow[slot] = row;
    return out;
}

namespace {

// Two scaled rows mixed into `out`, weight / 256 of the lower, rounded:
// blend() done byte by byte (no channel's sum carries into the next), which keeps the opaque alpha, in a loop the
// compiler turns into vector code.
void blendRows(const uint32_t* upper, const uint32_t* lower, uint32_t weight, uint32_t* out,
               int w) {
    const auto* a = reinterpret_cast<const uint8_t*>(upper);
    const auto* b = reinterpret_cast<const uint8_t*>(lower);
    auto* to = reinterpret_cast<uint8_t*>(out);
    const auto keep = static_cast<uint16_t>(256 - weight);
    const auto take = static_cast<uint16_t>(weight);
    const size_t bytes = static_cast<size_t>(w) * 4;
    for (size_t i = 0; i < bytes; ++i)
        to[i] = static_cast<uint8_t>(static_cast<uint16_t>(a[i] * keep + b[i] * take + 128) >> 8);
}

}  // namespace

void SharpScale::draw(const std::vector<uint32_t>& page, void* pixels, int pitch) {
    draw(page, pixels, pitch, Area{0, 0, width(), height()});
}

namespace {

// The span of picture pixels (of one axis) whose taps read page pixels
// first..last: a tap reads its page pixel and, when it blends, the next.
void coveringSpan(const std::vector<Tap>& taps, int first, int last, int& from, int& to) {
    const int n = static_cast<int>(taps.size());
    from = 0;
    while (from < n && taps[static_cast<size_t>(from)].from +
                               (taps[static_cast<size_t>(from)].weight != 0 ? 1 : 0) < first)
        ++from;
    to = from;
    while (to < n && taps[static_cast<size_t>(to)].from <= last) ++to;
}

}  // namespace

Area SharpScale::covering(const Area& page) const {
    if (page.w <= 0 || page.h <= 0) return {};
    int x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    coveringSpan(columns, page.x, page.x + page.w - 1, x1, x2);
    coveringSpan(rows, page.y, page.y + page.h - 1, y1, y2);
    if (x2 <= x1 || y2 <= y1) return {};
    return {x1, y1, x2 - x1, y2 - y1};
}

void SharpScale::draw(const std::vector<uint32_t>& page, void* pixels, int pitch,
                      const Area& area) {
    if (page.size() < static_cast<size_t>(ScreenWidth) * ScreenHeight || pixels == nullptr)
        return;
    const int x1 = std::clamp(area.x, 0, width()), x2 = std::clamp(area.x + area.w, x1, width());
    const int y1 = std::clamp(area.y, 0, height()), y2 = std::clamp(area.y + area.h, y1, height());
    if (x2 <= x1 || y2 <= y1) return;
    cachedRow[0] = cachedRow[1] = -1;   // a new picture
    const int w = x2 - x1;
    for (int y = y1; y < y2; ++y) {
        auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) +
                                                static_cast<std::ptrdiff_t>(y - y1) * pitch);
        const Tap tap = rows[static_cast<size_t>(y)];
        const uint32_t* upper = scaledRow(page.data(), tap.from, x1, x2) + x1;
        if (tap.weight == 0) {
            std::memcpy(out, upper, static_cast<size_t>(w) * sizeof(uint32_t));
            continue;
        }
        // The row above stays in its slot: only the older one is reused.
        const uint32_t* lower = scaledRow(page.data(), tap.from + 1, x1, x2) + x1;
        blendRows(upper, lower, tap.weight, out, w);
    }
}

void SharpScale::draw(const std::vector<uint8_t>& rgb, void* pixels, int pitch) {
    if (rgb.size() < static_cast<size_t>(ScreenWidth) * ScreenHeight * 3) return;
    rgbPage.resize(static_cast<size_t>(ScreenWidth) * ScreenHeight);
    const uint8_t* from = rgb.data();
    for (uint32_t& pixel : rgbPage) {
        pixel = 0xFF000000u | (uint32_t{from[0]} << 16) | (uint32_t{from[1]} << 8) | from[2];
        from += 3;
    }
    draw(rgbPage, pixels, pitch);
}

}  // namespace platform::sdl
