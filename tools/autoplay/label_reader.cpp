#include "label_reader.h"

#include "platform/screen.h"
#include "toolkit/font_file.h"
#include "toolkit/font_text.h"

namespace autoplay {

namespace {

// The label box, cleared to colour 15; the text is drawn with its shadow
// one pixel down and right in colour 9, then in colour 1.
constexpr int X1 = 519, Y1 = 283, X2 = 607, Y2 = 294;

std::vector<uint8_t> boxOf(const Page& page) {
    std::vector<uint8_t> box;
    for (int y = Y1; y <= Y2; ++y)
        for (int x = X1; x <= X2; ++x) box.push_back(page.at(x, y));
    return box;
}

}  // namespace

bool LabelReader::load(std::string& error) {
    toolkit::FontStore store;
    int fontId = 0, status = 0;
    toolkit::loadFont(store, "KELPAR", fontId, status);
    if (fontId == 0) {
        error = "cannot load the font KELPAR.JFT (status " + std::to_string(status) + ")";
        return false;
    }
    // The autoplayer's own machine layer, unused otherwise, is the drawing page.
    int text = 0, shadow = 0;
    platform::makeColourPair(1, 1, text);
    platform::makeColourPair(9, 9, shadow);
    labels.clear();
    for (int level = 0; level <= 30; ++level) {
        for (int y = 270; y <= 300; ++y)
            for (int x = 510; x <= 620; ++x) platform::drawPagePixel(x, y) = 15;
        const std::string label = level == 0 ? "BONUS" : "LEVEL: " + std::to_string(level);
        const int x = level == 0 ? 534 : 521;
        toolkit::drawFontTextAt(store, label, x + 1, 280, shadow, fontId);
        toolkit::drawFontTextAt(store, label, x, 279, text, fontId);
        Page page;
        for (int y = Y1; y <= Y2; ++y)
            for (int px = X1; px <= X2; ++px)
                page.pixels[size_t(y) * Width + px] = platform::drawPagePixel(px, y);
        labels.push_back({level, boxOf(page)});
    }
    return true;
}

int LabelReader::read(const Page& page) const {
    const std::vector<uint8_t> box = boxOf(page);
    for (const Label& label : labels)
        if (label.box == box) return label.level;
    return -1;
}

}  // namespace autoplay
