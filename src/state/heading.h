// The way a boat points.  The boat and the other boats keep one in the
// level state, so the type sits with the state; the board layer and those
// above reach it as board::Heading (board/board.h).
//
// During a countdown the boat's board cell holds the number of its heading
// instead of a cell code, which is why a heading has a number at all and
// why a number read back from a cell has to be checked.
#pragma once

#include <array>
#include <optional>

namespace state {

enum class Heading : int { Up = 1, Right = 2, Down = 3, Left = 4 };

// The four in clockwise order from Up, the order of a sinking boat's spin.
constexpr std::array<Heading, 4> headingsClockwise = {Heading::Up, Heading::Right, Heading::Down,
                                                      Heading::Left};

// The number a board cell holds for the heading during a countdown.
constexpr int headingNumber(Heading h) { return static_cast<int>(h); }

// A board cell's value read as a heading: values outside 1..4 are none.
constexpr std::optional<Heading> headingFromCell(int value) {
    if (value < 1 || value > 4) return std::nullopt;
    return static_cast<Heading>(value);
}

// A heading field holds one of the four once a level has placed its boats;
// before that (and on corrupt data) it may hold another number.
constexpr bool isHeading(Heading h) { return headingFromCell(headingNumber(h)).has_value(); }

// A quarter turn clockwise: a click on a boat turns it this way, Left
// turning into Up.
constexpr Heading nextClockwise(Heading h) {
    return static_cast<Heading>(headingNumber(h) % 4 + 1);
}

constexpr bool isVertical(Heading h) { return h == Heading::Up || h == Heading::Down; }

}  // namespace state
