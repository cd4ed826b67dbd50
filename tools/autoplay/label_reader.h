// The level label of the panel ("LEVEL: n" or "BONUS") read from the
// screen: each text it can hold is drawn with the game's own font and
// compared with the label box pixel for pixel.
#pragma once

#include <string>
#include <vector>

#include "screen_reader.h"

namespace autoplay {

class LabelReader {
public:
    // Loads KELPAR.JFT from the current folder; false with `error` when it cannot.
    bool load(std::string& error);
    // The level the label names, 0 for a bonus round, -1 when it shows none
    // of the texts.
    int read(const Page& page) const;

private:
    struct Label {
        int level;
        std::vector<uint8_t> box;   // the label box as the game draws it
    };
    std::vector<Label> labels;
};

}  // namespace autoplay
