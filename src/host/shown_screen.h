// What the monitor shows: the copy of the visible page, through the palette,
// with the pointer composited on it (never on page memory, so the pages stay
// exactly as drawn), and whether the machine's screen has changed since that
// copy was made.  Every backend that shows the screen keeps one and presents
// its pixels; the paced host (paced_host.h) decides when.
//
//     if (shown.changed()) { shown.compose(); upload(shown.xrgb(), shown.dirty()); }
//
// compose() also tells what changed since the copy before: the rectangle of
// the page's changed rows and columns, and the pointer's old and new place,
// so that a host scales and uploads only those.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// A rectangle of the 640 x 350 picture.
struct PageRect {
    int x = 0, y = 0, w = 0, h = 0;
};

class ShownScreen {
public:
    // How the host takes its pixels: 0xFFRRGGBB words (the desktop's
    // textures) or R, G, B, A bytes (a canvas's image data).
    enum class Format { Xrgb, Rgba };

    explicit ShownScreen(Format format = Format::Xrgb) : format(format) {}

    // The page, the palette or the pointer (shown or hidden, its place)
    // differ from the copy, or the copy is lost.
    bool changed() const;
    // The host lost the picture (a new device, a fresh start): the next
    // present composes it again.
    void lose() { lost = true; }
    // Makes the copy from the machine's screen as it is now.
    void compose();

    // The copy, 640 x 350, in the host's format (both hold the same picture).
    const std::vector<uint32_t>& xrgb() const { return words; }
    const uint8_t* rgba() const { return bytes.data(); }
    // Where the last compose() changed the copy: at most three rectangles
    // (the page's, the pointer's old and new places), none when nothing
    // changed; the whole picture after lose().
    const std::vector<PageRect>& dirty() const { return dirtyRects; }

private:
    void findPageChanges();

    Format format;
    std::vector<uint32_t> page, fresh;   // the page without the pointer: the last, the new
    std::vector<uint32_t> words;         // with the pointer
    std::vector<uint8_t> bytes;
    std::vector<PageRect> dirtyRects;
    bool lost = true;
    uint64_t shownChanges = 0;
    uint64_t shownPointerChanges = 0;
    bool shownPointer = false;
    int shownX = -1, shownY = -1;
};

}  // namespace platform
