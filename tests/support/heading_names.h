// Headings by name in test messages: gtest prints an enum class as raw
// bytes unless it is told otherwise.
#pragma once

#include <ostream>
#include <string>

#include "board/board.h"

namespace state {

inline std::string headingName(Heading h) {
    switch (h) {
    case Heading::Up: return "up";
    case Heading::Right: return "right";
    case Heading::Down: return "down";
    case Heading::Left: return "left";
    }
    return "heading " + std::to_string(headingNumber(h));
}

inline void PrintTo(Heading h, std::ostream* os) { *os << headingName(h); }

}  // namespace state
