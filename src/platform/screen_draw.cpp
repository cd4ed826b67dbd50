// The drawing primitives of the emulated EGA adapter: boxes, flood fill,
// sprite blocks and the framed box filler of the drawing page.
//
// Every primitive clips to the 640 x 350 page and masks its colours to
// 0..15, so no argument can make it touch memory outside its page.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/screen.h"

namespace platform {

namespace {

constexpr int64_t LastX = ScreenWidth - 1;
constexpr int64_t LastY = ScreenHeight - 1;

// Clips the rectangle (x1, y1)-(x2, y2) to the page; false when nothing
// of it is left (a rectangle with x1 > x2 or y1 > y2 is empty).
bool clipToPage(int64_t& x1, int64_t& y1, int64_t& x2, int64_t& y2) {
    x1 = std::max<int64_t>(x1, 0);
    y1 = std::max<int64_t>(y1, 0);
    x2 = std::min(x2, LastX);
    y2 = std::min(y2, LastY);
    return x1 <= x2 && y1 <= y2;
}

// Fills the rectangle (x1, y1)-(x2, y2) of page 0, clipped to the page.
void fillPageRect(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t colour) {
    if (!clipToPage(x1, y1, x2, y2)) return;
    uint8_t* page = pagePixels(0);
    for (int64_t y = y1; y <= y2; ++y)
        std::fill(page + y * ScreenWidth + x1, page + y * ScreenWidth + x2 + 1, colour);
}

// The same on the drawing page, whose rows may wrap at the end of video
// memory when its offset is not one of the two page starts.
void fillDrawRect(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t colour) {
    if (!clipToPage(x1, y1, x2, y2)) return;
    ScreenState& s = screen();
    for (int64_t y = y1; y <= y2; ++y) {
        const uint32_t rowStart = videoAddress(s.drawOffset, static_cast<uint32_t>(y), 0);
        if (rowStart + static_cast<uint32_t>(x2 / 8) < VideoAddresses) {
            uint8_t* row = s.vram.data() + static_cast<size_t>(rowStart) * 8;
            std::fill(row + x1, row + x2 + 1, colour);
        } else {
            for (int64_t x = x1; x <= x2; ++x)
                drawPagePixel(static_cast<int>(x), static_cast<int>(y)) = colour;
        }
    }
}

// Byte k of a block's pixel data (after the two header words).
inline uint8_t blockByte(const std::vector<uint16_t>& words, size_t k) {
    return static_cast<uint8_t>(words[2 + k / 2] >> ((k & 1) * 8));
}

// The eight pixels of a plane byte as eight bytes of 0 or 1 in one word,
// laid out in memory leftmost pixel (the most significant bit) first.
struct PlaneSpread {
    std::array<uint64_t, 256> bits{};
    constexpr PlaneSpread() {
        for (int byte = 0; byte < 256; ++byte)
            for (int i = 0; i < 8; ++i) {
                const uint64_t bit = uint64_t((byte >> (7 - i)) & 1);
                const int lane = std::endian::native == std::endian::little ? i : 7 - i;
                bits[size_t(byte)] |= bit << (8 * lane);
            }
    }
};
constexpr PlaneSpread planeSpread;

}  // namespace

void drawBox(int x1, int y1, int x2, int y2, int colour, bool filled) {
    const uint8_t c = static_cast<uint8_t>(colour & 15);
    const int64_t left = std::min(x1, x2), right = std::max(x1, x2);
    const int64_t top = std::min(y1, y2), bottom = std::max(y1, y2);
    if (filled) {
        fillPageRect(left, top, right, bottom, c);
    } else {
        // Four edges, each clipped on its own: an edge that lies off the
        // page is simply not drawn.
        fillPageRect(left, top, right, top, c);
        fillPageRect(left, bottom, right, bottom, c);
        fillPageRect(left, top, left, bottom, c);
        fillPageRect(right, top, right, bottom, c);
    }
    touchScreen();
}

// Fills the 4-connected region around the seed that is bounded by pixels of
// the border colour (or the page edge).  As with PAINT, only the border
// colour stops the fill: pixels that already have the paint colour are
// passed through and the region behind them is filled as well.  Each pixel
// is filled once (a visited mask), so the fill always ends, even when the
// paint colour equals the border colour.  A seed outside the page or on a
// border pixel does nothing.
void floodFill(int x, int y, int paintColour, int borderColour) {
    if (x < 0 || x > LastX || y < 0 || y > LastY) return;
    uint8_t* page = pagePixels(0);
    const uint8_t paint = static_cast<uint8_t>(paintColour & 15);
    const uint8_t border = static_cast<uint8_t>(borderColour & 15);
    auto isBorder = [&](int i) { return (page[i] & 15) == border; };
    if (isBorder(y * ScreenWidth + x)) return;

    // The marks of the pixels painted, kept from call to call: each call
    // first clears the spans the one before marked (a fill touches a small
    // part of the page, and the countdown fills a segment every second).
    static std::vector<uint8_t> visited(static_cast<size_t>(ScreenWidth) * ScreenHeight, 0);
    static std::vector<std::pair<int, int>> painted;   // first and last index of each span
    for (const auto& [first, last] : painted)
        std::fill(visited.begin() + first, visited.begin() + last + 1, uint8_t(0));
    painted.clear();
    auto open = [&](int i) { return !visited[size_t(i)] && !isBorder(i); };
    std::vector<int> seeds{y * ScreenWidth + x};
    while (!seeds.empty()) {
        const int seed = seeds.back();
        seeds.pop_back();
        if (!open(seed)) continue;
        const int sy = seed / ScreenWidth;
        const int row = sy * ScreenWidth;
        int left = seed - row, right = seed - row;
        while (left > 0 && open(row + left - 1)) --left;
        while (right < LastX && open(row + right + 1)) ++right;
        painted.emplace_back(row + left, row + right);
        for (int i = left; i <= right; ++i) {
            page[row + i] = paint;
            visited[size_t(row + i)] = 1;
        }
        // One seed for every run of open pixels above and below the span.
        for (const int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny > LastY) continue;
            const int nrow = ny * ScreenWidth;
            bool inRun = false;
            for (int i = left; i <= right; ++i) {
                const bool o = open(nrow + i);
                if (o && !inRun) seeds.push_back(nrow + i);
                inRun = o;
            }
        }
    }
    touchScreen();
}

// Corners may be given in any order.  The rectangle is clipped to the page:
// the block holds only the part that lies on it, and a rectangle wholly off
// the page gives an empty 0 x 0 block.
void captureBlock(int x1, int y1, int x2, int y2, SpriteBlock& block) {
    const int left = std::max(std::min(x1, x2), 0);
    const int right = std::min<int>(std::max(x1, x2), LastX);
    const int top = std::max(std::min(y1, y2), 0);
    const int bottom = std::min<int>(std::max(y1, y2), LastY);
    int width = right - left + 1, height = bottom - top + 1;
    if (width <= 0 || height <= 0) width = height = 0;

    const size_t lineBytes = (static_cast<size_t>(width) + 7) / 8;
    const size_t dataBytes = static_cast<size_t>(height) * 4 * lineBytes;
    std::vector<uint16_t>& words = block.words;
    words.assign(2 + (dataBytes + 1) / 2, 0);
    words[0] = static_cast<uint16_t>(width);
    words[1] = static_cast<uint16_t>(height);

    const uint8_t* page = pagePixels(0);
    size_t k = 0;   // byte index into the pixel data
    for (int r = 0; r < height; ++r) {
        const uint8_t* src = page + (top + r) * ScreenWidth + left;
        for (int plane = 0; plane < 4; ++plane) {
            for (size_t b = 0; b < lineBytes; ++b, ++k) {
                uint8_t byte = 0;
                const int first = static_cast<int>(b * 8);
                const int count = std::min(8, width - first);
                for (int i = 0; i < count; ++i)
                    if ((src[first + i] >> plane) & 1) byte |= static_cast<uint8_t>(0x80 >> i);
                words[2 + k / 2] |= static_cast<uint16_t>(byte << ((k & 1) * 8));
            }
        }
    }
}

namespace {

// Pixels [first, last] of held row r of a block as attribute bytes at `to`
// (pixel `first & ~7` first: whole plane bytes are unpacked).
void decodeBlockRow(const std::vector<uint16_t>& words, int64_t lineBytes, int64_t r,
                    int64_t first, int64_t last, uint8_t* to) {
    const size_t base = static_cast<size_t>(r * 4 * lineBytes);
    for (int64_t b = first / 8; b <= last / 8; ++b, to += 8) {
        uint64_t eight = 0;
        for (int plane = 0; plane < 4; ++plane) {
            const size_t k = base + size_t(plane * lineBytes + b);
            eight |= planeSpread.bits[blockByte(words, k)] << plane;
        }
        std::memcpy(to, &eight, 8);
    }
}

// A copy of up to a page row of bytes, short ones without a call.
inline void copyRow(uint8_t* to, const uint8_t* from, size_t n) {
    if (n >= 16 && n <= 64) {
        // Two fixed-size copies, from each end, that meet or overlap.
        if (n <= 32) {
            std::memcpy(to, from, 16);
            std::memcpy(to + n - 16, from + n - 16, 16);
        } else {
            std::memcpy(to, from, 32);
            std::memcpy(to + n - 32, from + n - 32, 32);
        }
        return;
    }
    std::memcpy(to, from, n);
}

// The board is drawn from a few small blocks, again and again: each is
// unpacked from its planes once and kept, by its address, with the words
// it came from, so that a block whose words have changed since (or a new
// block at the same address) is unpacked anew.
constexpr int64_t LargestKeptPixels = 64 * 64;
constexpr size_t MostKeptBlocks = 256;

struct UnpackedBlock {
    std::vector<uint16_t> words;
    std::vector<uint8_t> pixels;   // width x held rows, row by row
};

const UnpackedBlock& unpacked(const SpriteBlock& block, int64_t width, int64_t lineBytes,
                              int64_t heldRows) {
    static std::unordered_map<const SpriteBlock*, UnpackedBlock> kept;
    auto found = kept.find(&block);
    if (found != kept.end() && found->second.words == block.words) return found->second;
    if (found == kept.end() && kept.size() >= MostKeptBlocks) kept.clear();
    UnpackedBlock& entry = kept[&block];
    entry.words = block.words;
    const int64_t stride = (width + 7) / 8 * 8;
    std::vector<uint8_t> rows(static_cast<size_t>(stride * heldRows));
    for (int64_t r = 0; r < heldRows; ++r)
        decodeBlockRow(block.words, lineBytes, r, 0, width - 1, rows.data() + r * stride);
    entry.pixels.resize(static_cast<size_t>(width * heldRows));
    for (int64_t r = 0; r < heldRows; ++r)
        std::memcpy(entry.pixels.data() + r * width, rows.data() + r * stride,
                    static_cast<size_t>(width));
    return entry;
}

}  // namespace

// Replace mode: every pixel of the block is written, colour 0 included.
// The part of the block off the page is left out, and only the complete
// rows that the block's words hold are drawn.
void putBlock(int x, int y, const SpriteBlock& block) {
    const std::vector<uint16_t>& words = block.words;
    if (words.size() < 2) return;
    const int64_t width = words[0], height = words[1];
    const int64_t lineBytes = (width + 7) / 8;
    const int64_t rowBytes = 4 * lineBytes;
    if (rowBytes == 0) return;
    const int64_t heldRows = std::min<int64_t>(height, (words.size() - 2) * 2 / rowBytes);

    const int64_t px = x, py = y;
    const int64_t i0 = std::max<int64_t>(0, -px), i1 = std::min(width, ScreenWidth - px);
    const int64_t r0 = std::max<int64_t>(0, -py), r1 = std::min(heldRows, ScreenHeight - py);
    if (i0 < i1 && r0 < r1) {
        uint8_t* page = pagePixels(0) + (py + r0) * ScreenWidth + px + i0;
        const size_t count = static_cast<size_t>(i1 - i0);
        if (width * heldRows <= LargestKeptPixels) {
            const UnpackedBlock& kept = unpacked(block, width, lineBytes, heldRows);
            const uint8_t* from = kept.pixels.data() + r0 * width + i0;
            for (int64_t r = r0; r < r1; ++r, page += ScreenWidth, from += width)
                copyRow(page, from, count);
        } else {
            // At most a page width of pixels, plus the partial bytes at each end.
            std::array<uint8_t, ScreenWidth + 16> line;
            for (int64_t r = r0; r < r1; ++r, page += ScreenWidth) {
                decodeBlockRow(words, lineBytes, r, i0, i1 - 1, line.data());
                std::memcpy(page, line.data() + (i0 & 7), count);
            }
        }
    }
    touchScreen();
}

// A solid box with an optional frame band around it, on the drawing page.
// Each part is a rectangle from its first to its last corner; one whose
// corners come in the wrong order (a negative band) is empty.
void fillFramedBox(int x1, int y1, int x2, int y2, int frameColour, int fillColour,
                   int bandHeight, int bandWidth) {
    const int64_t left = x1, top = y1, right = x2, bottom = y2;
    const int64_t bh = bandHeight, bw = bandWidth;
    const uint8_t frame = static_cast<uint8_t>(frameColour & 15);
    if (fillColour >= 0) fillDrawRect(left, top, right, bottom, static_cast<uint8_t>(fillColour & 15));
    if (bh != 0) {
        fillDrawRect(left - bw, top - bh, right + bw, top - 1, frame);
        fillDrawRect(left - bw, bottom + 1, right + bw, bottom + bh, frame);
    }
    if (bw != 0) {
        fillDrawRect(left - bw, top, left - 1, bottom, frame);
        fillDrawRect(right + 1, top, right + bw, bottom, frame);
    }
    touchScreen();
}

}  // namespace platform
