// What the monitor shows: the copy of the visible page, through the palette,
// with the pointer composited on it (never on page memory, so the pages stay
// exactly as drawn), and whether the machine's screen has changed since that
// copy was made.  Every backend that shows the screen keeps one and presents
// its pixels; the paced host (paced_host.h) decides when.
//
//     if (shown.changed()) { shown.compose(); upload(shown.xrgb()); }
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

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

    const std::vector<uint32_t>& xrgb() const { return words; }
    std::vector<uint32_t>& xrgb() { return words; }   // the desktop's upload takes it as is
    const uint8_t* rgba() const { return bytes.data(); }

private:
    Format format;
    std::vector<uint32_t> words;
    std::vector<uint8_t> rgb, bytes;
    bool lost = true;
    uint64_t shownChanges = 0;
    bool shownPointer = false;
    int shownX = -1, shownY = -1;
};

}  // namespace platform
