// The cell codes of the sea and everything a code means, one row per kind of
// cell: the sides a boat may enter by, the sides its picture opens, where
// level set-up may put things on it, what a click and an edge crossing do
// with it, its points and its sprite.  The game, the asset tool and the
// autoplayer all read their facts about cells from here.
//
// Adding a kind of cell: a code in CellCode, a row in cellKinds, its sprite
// in resources::spriteRects with its art in tools/assets, and whatever rule
// of its own it has beyond these facts (as the whirlpool's swallow, or the
// end square ending the level) in the play code.
#pragma once

#include <array>
#include <cstdint>

#include "resources/sprite_sheet.h"
#include "state/heading.h"

namespace board {

enum CellCode : int {
    Empty = 0,
    BendLeftTop = 1,
    BendLeftBottom = 2,
    BendTopRight = 3,
    BendBottomRight = 4,
    StraightVertical = 5,
    StraightHorizontal = 6,
    Crossing = 7,
    BonusVertical = 8,
    BonusHorizontal = 9,
    Rock = 10,
    Whirlpool = 12,
    BigBonus = 13,
    Penalty = 14,
    EndSquare = 15,
    RenewingBonus = 18,
    OtherBoat = 100,
};

// The sides of a cell, as bits of a set.
enum Side : int {
    NoSide = 0,
    SideLeft = 1,
    SideTop = 2,
    SideRight = 4,
    SideBottom = 8,
    AllSides = 15,
};

// The channels a cell may have, as sets of sides.
enum Channel : int {
    NoChannel = NoSide,
    LeftTop = SideLeft | SideTop,
    LeftBottom = SideLeft | SideBottom,
    TopRight = SideTop | SideRight,
    BottomRight = SideBottom | SideRight,
    Vertical = SideTop | SideBottom,
    Horizontal = SideLeft | SideRight,
    FourWays = AllSides,
};


// What entering a cell gives: points and a run of tones, 0.1 tick each,
// from `toneFrom` to `toneTo` in steps of `toneStep` (no tones when 0).
struct Passage {
    int points = 0;        // bonus points; a negative number is taken off the score
    bool doubles = false;  // worth twice as much in double-points mode
    int toneFrom = 0, toneTo = 0, toneStep = 0;
};

constexpr int NoSprite = -1;

struct CellKind {
    CellCode code;
    int entry;            // the sides a boat may enter by (Channel); all four: straight through
    int art;              // the sides the channel of its picture opens on
    bool plainTile;       // one of the tiles a sea is dealt: a bend, a straight, the crossing
    bool takesWhirlpool;  // the whirlpool may come up on it
    bool holdsAtEdge;     // a boat about to cross an edge onto it stays put when no
                          // channel faces it (otherwise it crosses, and sinks there)
    CellCode turnsInto;   // what a click makes of it; Empty when it does not turn
    Passage passage;      // what entering it gives
    bool flashes;         // it shows under a boat that sinks after leaving it
    std::array<int, 3> frames;   // its sprites (index in spriteRects): the first is
                                 // the one it is drawn with, the others animate it
};

namespace detail {
// A kind's sprites by name; a name spriteRects lacks stops the build.
constexpr std::array<int, 3> sprites(const char* a = nullptr, const char* b = nullptr,
                                     const char* c = nullptr) {
    auto index = [](const char* name) {
        return name ? int(resources::spriteIndex(name)) : NoSprite;
    };
    return {index(a), index(b), index(c)};
}
}  // namespace detail

// clang-format off
inline constexpr auto cellKinds = std::to_array<CellKind>({
//   code                entry        art          plain  whirl  holds  turnsInto           passage                      flashes sprites
    // Open water: the boat cannot enter it; every cell the boat leaves becomes water.
    {Empty,              NoChannel,   NoChannel,   false, true,   true,  Empty,              {},                          false, detail::sprites("tileWater")},
    // The bends: a click turns each a quarter turn clockwise.
    {BendLeftTop,        LeftTop,     LeftTop,     true,  true,  true,  BendTopRight,       {},                          true,  detail::sprites("tileBendLeftTop")},
    {BendLeftBottom,     LeftBottom,  LeftBottom,  true,  true,  true,  BendLeftTop,        {},                          true,  detail::sprites("tileBendLeftBottom")},
    {BendTopRight,       TopRight,    TopRight,    true,  true,  true,  BendBottomRight,    {},                          true,  detail::sprites("tileBendTopRight")},
    {BendBottomRight,    BottomRight, BottomRight, true,  true,  true,  BendLeftBottom,     {},                          true,  detail::sprites("tileBendBottomRight")},
    // The straights: a click flips them between along and across.
    {StraightVertical,   Vertical,    Vertical,    true,  true,  true,  StraightHorizontal, {},                          true,  detail::sprites("tileStraightVertical")},
    {StraightHorizontal, Horizontal,  Horizontal,  true,  true,  true,  StraightVertical,   {},                          true,  detail::sprites("tileStraightHorizontal")},
    // The crossing: straight through from every side (once: it becomes water
    // behind the boat like any cell); it does not turn.
    {Crossing,           FourWays,    FourWays,    true,  false, true,  Empty,              {},                          true,  detail::sprites("tileCrossing")},
    // The bonus straights: 15 points each time one is passed.
    {BonusVertical,      Vertical,    Vertical,    false, false, true,  BonusHorizontal,    {15, false, 300, 500, 20},   true,  detail::sprites("tileBonusVertical")},
    {BonusHorizontal,    Horizontal,  Horizontal,  false, false, true,  BonusVertical,      {15, false, 300, 500, 20},   true,  detail::sprites("tileBonusHorizontal")},
    // A rock: an obstacle.
    {Rock,               NoChannel,   NoChannel,   false, false, true,  Empty,              {},                          false, detail::sprites("tileRock")},
    // The whirlpool: entered from inside the board by a rule of its own (it
    // swallows the boat and moves); a boat crossing an edge onto it sinks there.
    {Whirlpool,          NoChannel,   FourWays,    false, false, false, Empty,              {},                          false, detail::sprites("tileWhirlpoolA", "tileWhirlpoolB")},
    // The chest of big bonus points, used up when passed.
    {BigBonus,           FourWays,    FourWays,    false, false, false, Empty,              {50, true, 300, 800, 25},    true,  detail::sprites("tileBigBonus")},
    // The mine: 100 points off the score; at most one, animated.
    {Penalty,            FourWays,    FourWays,    false, false, false, Empty,              {-100, false, 700, 310, -15}, true, detail::sprites("tilePenaltyA", "tilePenaltyB", "tilePenaltyC")},
    // The end square: reaching it ends the level.
    {EndSquare,          FourWays,    FourWays,    false, false, false, Empty,              {50, false, 800, 200, -10},  false, detail::sprites("tileEndSquare")},
    // The renewing bonus: it comes back a step after it is passed.
    {RenewingBonus,      FourWays,    FourWays,    false, false, false, Empty,              {15, true, 500, 695, 15},    true,  detail::sprites("tileRenewingBonus")},
    // Another boat, until the level's first countdown ends; it shows the boat
    // sprite of its heading.  A boat crossing an edge onto it sinks there.
    {OtherBoat,          NoChannel,   NoChannel,   false, false, false, Empty,              {},                          false, detail::sprites()},
});
// clang-format on

// Codes no kind has (11, 16, 17 and any stray number) are nothing at all.
inline constexpr CellKind unknownKind = {Empty,  NoChannel, NoChannel, false, false, false,
                                         Empty,  {},        false,     detail::sprites()};

namespace detail {
constexpr int LastCode = [] {
    int last = 0;
    for (const CellKind& kind : cellKinds) last = kind.code > last ? kind.code : last;
    return last;
}();
constexpr std::array<int8_t, LastCode + 1> kindIndex = [] {
    std::array<int8_t, LastCode + 1> index{};
    for (int8_t& i : index) i = -1;
    for (size_t k = 0; k < cellKinds.size(); ++k) {
        if (index[size_t(cellKinds[k].code)] >= 0) throw "two kinds of cell with one code";
        index[size_t(cellKinds[k].code)] = int8_t(k);
    }
    return index;
}();
}  // namespace detail

constexpr const CellKind& cellKind(int code) {
    if (code < 0 || code > detail::LastCode) return unknownKind;
    const int k = detail::kindIndex[size_t(code)];
    return k < 0 ? unknownKind : cellKinds[size_t(k)];
}

namespace detail {
constexpr int sideCount(int sides) {
    return (sides & 1) + (sides >> 1 & 1) + (sides >> 2 & 1) + (sides >> 3 & 1);
}
// What the rules below take for granted of every row: a boat enters by two
// sides (and leaves by the other) or by all four (straight through), and
// only where the picture shows a channel; clicks lead a cell round to where
// it started, keeping its channel's size.
constexpr bool rowsHold() {
    for (const CellKind& kind : cellKinds) {
        const int n = sideCount(kind.entry);
        if (n != 0 && n != 2 && n != 4) return false;
        if ((kind.entry & ~kind.art) != 0) return false;
        int code = kind.code;
        for (int k = 0; k < 4 && cellKind(code).turnsInto != Empty; ++k) {
            code = cellKind(code).turnsInto;
            if (cellKind(code).code != code) return false;   // turned into no kind
            if (sideCount(cellKind(code).entry) != n) return false;
        }
        if (kind.turnsInto != Empty && code != kind.code) return false;
    }
    return true;
}
static_assert(rowsHold(), "a row of cellKinds breaks the rules the boat and the clicks read it by");
}  // namespace detail

constexpr bool isPlainTile(int code) { return cellKind(code).plainTile; }

// The rules of level set-up, by what they mean.
// Items, other boats and the boat's start go on open water or a plain
// tile, never on a rock, a bonus straight, a boat or another item.
constexpr bool freeForItem(int code) { return code == Empty || isPlainTile(code); }
// The whirlpool comes up only on open water, a bend or a straight.
constexpr bool takesWhirlpool(int code) { return cellKind(code).takesWhirlpool; }

// What a click makes of a cell; Empty for a code that does not turn.
constexpr int rotatedCode(int code) { return cellKind(code).turnsInto; }

// How a cell takes a boat that enters it: not at all, turning it, or
// straight on.
enum class Entry { None, Turn, Straight };

// The side by which a boat sailing in heading h enters a cell (NoSide for a
// field that holds none of the four headings).
constexpr int entrySide(state::Heading h) {
    switch (h) {
    case state::Heading::Up: return SideBottom;
    case state::Heading::Right: return SideLeft;
    case state::Heading::Down: return SideTop;
    case state::Heading::Left: return SideRight;
    }
    return NoSide;
}

// Which way a cell of `code` takes a boat entering it in heading h;
// newHeading is the heading it leaves in.  A channel of two sides leads out
// by its other side, one of all four straight through.
constexpr Entry entryFor(state::Heading h, int code, state::Heading& newHeading) {
    newHeading = h;
    const int in = entrySide(h);
    const int channel = cellKind(code).entry;
    if (in == NoSide || (channel & in) == 0) return Entry::None;
    const int out = channel == AllSides ? ((in << 2) | (in >> 2)) & AllSides : channel & ~in;
    switch (out) {
    case SideTop: newHeading = state::Heading::Up; break;
    case SideRight: newHeading = state::Heading::Right; break;
    case SideBottom: newHeading = state::Heading::Down; break;
    case SideLeft: newHeading = state::Heading::Left; break;
    default: return Entry::None;
    }
    return newHeading == h ? Entry::Straight : Entry::Turn;
}

// A boat about to cross the edge in heading h onto a cell of `code` stays
// in its cell.
constexpr bool stopsAtEdge(state::Heading h, int code) {
    const int in = entrySide(h);
    const CellKind& kind = cellKind(code);
    return in != NoSide && kind.holdsAtEdge && (kind.entry & in) == 0;
}

}  // namespace board
