/*
 * Composes the visible page and the pointer into pixels of the host's format, and records the
 * state they were made from, so that changed() can compare it with the present one.
 */
#include "platform/shown_screen.h"

#include "platform/input.h"
#include "platform/pointer.h"
#include "platform/screen.h"

namespace platform {

bool ShownScreen::changed() const {
    if (lost || screen().changes != shownChanges) return true;
    const bool pointer = pointerShown();
    if (pointer != shownPointer) return true;
    // A hidden pointer may move without calling for a new copy.
    return pointer && (mouseState().x != shownX || mouseState().y != shownY);
}

void ShownScreen::compose() {
    const MouseState& mouse = mouseState();
    const bool pointer = pointerShown();
    if (format == Format::Xrgb) {
        renderVisiblePixels(words);
        if (pointer) drawPointer(words, mouse.x, mouse.y);
    } else {
        const size_t pixels = static_cast<size_t>(ScreenWidth) * ScreenHeight;
        renderVisible(rgb);
        // The loop skips every fourth byte, so the 255 given here to new bytes remains as alpha.
        bytes.resize(pixels * 4, 255);
        for (size_t i = 0; i < pixels; ++i) {
            bytes[i * 4] = rgb[i * 3];
            bytes[i * 4 + 1] = rgb[i * 3 + 1];
            bytes[i * 4 + 2] = rgb[i * 3 + 2];
        }
        if (pointer) drawPointer(bytes.data(), 4, mouse.x, mouse.y);
    }
    shownChanges = screen().changes;
    shownPointer = pointer;
    shownX = mouse.x;
    shownY = mouse.y;
    lost = false;
}

}  // namespace platform
