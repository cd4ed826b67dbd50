// The page scaled on the CPU as the accelerated renderer's two steps would
// scale it: nearest-neighbour to the smallest integer multiple that reaches
// the letterbox, then linear down to it.  Done in one pass: each picture
// pixel is a page pixel, or a blend of two neighbours where a page pixel's
// edge falls inside it, so the picture stays crisp at any window size.
//
//     SharpScale scale;
//     scale.fit(box.w, box.h);                 // when the letterbox changes
//     scale.draw(page, pixels, pitch);         // 640 x 350 0xFFRRGGBB -> the same
//     scale.draw(page, at, pitch, scale.covering(changed));   // only what changed
#pragma once

#include <cstdint>
#include <vector>

namespace platform::sdl {

// Where one picture pixel samples its axis: page index `from` blended
// with the next one by weight / 256.
struct Tap {
    uint16_t from = 0;
    uint16_t weight = 0;
};

// The taps of one axis: `source` page pixels scaled to `target` pixels.
std::vector<Tap> sharpTaps(int source, int target);

// A rectangle of the picture or of the page.
struct Area {
    int x = 0, y = 0, w = 0, h = 0;
};

class SharpScale {
public:
    void fit(int w, int h);
    int width() const { return static_cast<int>(columns.size()); }
    int height() const { return static_cast<int>(rows.size()); }

    // Draws a 640 x 350 picture of 0xFFRRGGBB pixels (opaque) into
    // width() x height() pixels of 0xFFRRGGBB (ARGB8888 and XRGB8888
    // alike), rows `pitch` bytes apart.
    void draw(const std::vector<uint32_t>& page, void* pixels, int pitch);
    // The same from a 640 x 350 RGB picture.
    void draw(const std::vector<uint8_t>& rgb, void* pixels, int pitch);
    // The picture's pixels that a change of the page's pixels in `page`
    // changes (empty when none).
    Area covering(const Area& page) const;
    // Draws only `area` of the picture, into `pixels` at the area's
    // top-left: exactly the pixels a whole draw would give there.
    void draw(const std::vector<uint32_t>& page, void* pixels, int pitch, const Area& area);

private:
    const uint32_t* scaledRow(const uint32_t* page, int pageRow, int from, int to);

    std::vector<Tap> columns, rows;
    std::vector<uint16_t> columnFrom;        // columns[x].from, packed
    std::vector<uint16_t> blendedColumns;    // the columns with a weight
    int columnFactor = 0;                    // 1 or 2 where w is 640 or 1280, else 0
    std::vector<uint32_t> rgbPage;           // an RGB picture as pixels
    std::vector<uint32_t> cache[2];          // two page rows scaled across
    int cachedRow[2] = {-1, -1};
};

}  // namespace platform::sdl
