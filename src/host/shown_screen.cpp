/*
 * Keeps a finished copy of the screen with the mouse pointer drawn in, and the rectangles in which
 * it differs from the copy before. changed() tells cheaply whether a new copy is due; compose()
 * makes it, rendering the page only when something other than the pointer changed. The page is
 * held without the pointer, so that copying it back erases the pointer and comparing two pages
 * finds only real page changes.
 */
#include "host/shown_screen.h"

#include <algorithm>
#include <cstring>

#include "platform/input.h"
#include "host/pointer.h"
#include "platform/screen.h"

namespace platform {

namespace {

constexpr size_t Pixels = static_cast<size_t>(ScreenWidth) * ScreenHeight;

// Clipped to the screen: at x = -3 the rectangle starts at 0 and is 3 pixels narrower. Wholly
// outside, its width or height is 0.
PageRect pointerRect(int x, int y) {
    const int x1 = std::max(x, 0), y1 = std::max(y, 0);
    const int x2 = std::min(x + PointerWidth, ScreenWidth);
    const int y2 = std::min(y + PointerHeight, ScreenHeight);
    return {x1, y1, std::max(0, x2 - x1), std::max(0, y2 - y1)};
}

// The smallest rectangle around both; an empty one adds nothing. {0, 0, 10, 10} and {20, 5, 4, 4}
// give {0, 0, 24, 10}.
PageRect joined(const PageRect& a, const PageRect& b) {
    if (a.w <= 0 || a.h <= 0) return b;
    if (b.w <= 0 || b.h <= 0) return a;
    const int x1 = std::min(a.x, b.x), y1 = std::min(a.y, b.y);
    const int x2 = std::max(a.x + a.w, b.x + b.w), y2 = std::max(a.y + a.h, b.y + b.h);
    return {x1, y1, x2 - x1, y2 - y1};
}

// Rectangles that only touch at an edge do not overlap.
bool overlap(const PageRect& a, const PageRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

// A hidden pointer's moves do not count, as they alter no pixel.
bool ShownScreen::changed() const {
    if (lost || screen().changes != shownChanges) return true;
    const bool pointer = pointerShown();
    if (pointer != shownPointer) return true;
    return pointer && (mouseState().x != shownX || mouseState().y != shownY);
}

// The rows that differ from the last copy, and within them the columns.
void ShownScreen::findPageChanges() {
    int top = -1, bottom = -1, left = ScreenWidth, right = -1;
    for (int y = 0; y < ScreenHeight; ++y) {
        const uint32_t* a = fresh.data() + static_cast<size_t>(y) * ScreenWidth;
        const uint32_t* b = page.data() + static_cast<size_t>(y) * ScreenWidth;
        if (std::memcmp(a, b, ScreenWidth * sizeof(uint32_t)) == 0) continue;
        if (top < 0) top = y;
        bottom = y;
        // Each scan stops at the bound found so far, since a row can only widen the rectangle.
        // With left at 100, a row first differing at 40 moves it to 40; one first differing at 200
        // stops at 100.
        int x1 = 0;
        while (x1 < left && a[x1] == b[x1]) ++x1;
        int x2 = ScreenWidth - 1;
        while (x2 > right && a[x2] == b[x2]) --x2;
        left = std::min(left, x1);
        right = std::max(right, x2);
    }
    if (top >= 0) dirtyRects.push_back({left, top, right - left + 1, bottom - top + 1});
}

void ShownScreen::compose() {
    const MouseState& mouse = mouseState();
    const bool pointer = pointerShown();
    dirtyRects.clear();
    // Without a full earlier copy there is nothing to compare with, so everything is redrawn.
    const bool whole = lost || page.size() != Pixels || words.size() != Pixels;
    // When all the changes since the copy were the pointer's, the page is
    // as it was.
    const bool pageAsItWas = !whole && screen().changes - shownChanges ==
                                           pointerChanges() - shownPointerChanges;
    // If the screen counted 3 changes since the last copy and the pointer 3, the render is
    // skipped; with only 2 from the pointer, the page is rendered and compared.
    if (!pageAsItWas) {
        renderVisiblePixels(fresh);
        if (whole)
            dirtyRects.push_back({0, 0, ScreenWidth, ScreenHeight});
        else
            findPageChanges();
        // Swapped only after the comparison, which needs the old page; its buffer is reused for
        // the next render.
        page.swap(fresh);
    }
    // The pointer's old place and its new one.
    if (!whole && (pointer != shownPointer || mouse.x != shownX || mouse.y != shownY)) {
        PageRect places[2];
        if (shownPointer) places[0] = pointerRect(shownX, shownY);
        if (pointer) places[1] = pointerRect(mouse.x, mouse.y);
        for (const PageRect& place : places) {
            if (place.w <= 0 || place.h <= 0) continue;
            // Joined to a rectangle it overlaps, else one of its own.
            auto at = std::find_if(dirtyRects.begin(), dirtyRects.end(),
                                   [&](const PageRect& r) { return overlap(r, place); });
            if (at != dirtyRects.end())
                *at = joined(*at, place);
            else
                dirtyRects.push_back(place);
        }
    }
    words.resize(Pixels);
    // This also wipes the old pointer, whose place is among the rectangles.
    for (const PageRect& r : dirtyRects)
        for (int y = r.y; y < r.y + r.h; ++y) {
            const size_t at = static_cast<size_t>(y) * ScreenWidth + static_cast<size_t>(r.x);
            std::memcpy(words.data() + at, page.data() + at, static_cast<size_t>(r.w) * 4);
        }
    // Redrawn wherever it is: a change of the page under it wiped it.
    if (pointer) drawPointer(words, mouse.x, mouse.y);
    if (format == Format::Rgba) {
        bytes.resize(Pixels * 4, 255);
        for (const PageRect& r : dirtyRects)
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x) {
                    const size_t i = static_cast<size_t>(y) * ScreenWidth + static_cast<size_t>(x);
                    const uint32_t w = words[i];
                    // 0xFF112233 becomes the bytes 11 22 33 FF, whatever the machine's byte order.
                    bytes[i * 4] = static_cast<uint8_t>(w >> 16);
                    bytes[i * 4 + 1] = static_cast<uint8_t>(w >> 8);
                    bytes[i * 4 + 2] = static_cast<uint8_t>(w);
                    bytes[i * 4 + 3] = 255;
                }
    }
    // Recorded last, because the tests above compare against the previous copy's values.
    shownChanges = screen().changes;
    shownPointerChanges = pointerChanges();
    shownPointer = pointer;
    shownX = mouse.x;
    shownY = mouse.y;
    lost = false;
}

}  // namespace platform
