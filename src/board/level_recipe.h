// What each level's sea holds, one row per level: its rocks, the other
// boats, the big bonuses, whether it has the penalty and the end square,
// and its renewing bonuses.  The level generator deals its seas by this
// table, and the autoplayer reads it to follow the game's deals.
//
// A count is either fixed or drawn: one to `drawnUpTo`, from the generator
// (unreseeded), at the moment the deal comes to that kind of item.
#pragma once

#include <array>

namespace board {

struct Count {
    int fixed = 0;
    int drawnUpTo = 0;   // when not 0: 1..drawnUpTo, drawn
};

constexpr Count exactly(int n) { return {n, 0}; }
constexpr Count oneTo(int n) { return {0, n}; }

struct LevelRecipe {
    int level;
    int rocks;
    Count otherBoats;
    Count bigBonuses;
    bool penalty;
    bool endSquare;
    Count renewing;
};

// clang-format off
inline constexpr auto levelRecipes = std::to_array<LevelRecipe>({
//   level rocks other boats  big bonuses  penalty end square renewing
    {1,    4,    exactly(0),  exactly(1),  false,  false,     exactly(2)},
    {2,    5,    exactly(0),  exactly(2),  true,   false,     exactly(2)},
    {3,    5,    exactly(1),  exactly(2),  true,   false,     exactly(3)},
    {4,    5,    exactly(0),  exactly(3),  false,  true,      exactly(3)},
    {5,    6,    exactly(2),  exactly(3),  true,   false,     exactly(3)},
    {6,    6,    exactly(1),  exactly(2),  true,   false,     oneTo(4)},
    {7,    7,    exactly(0),  exactly(3),  false,  true,      oneTo(4)},
    {8,    7,    exactly(1),  exactly(4),  true,   false,     oneTo(4)},
    {9,    7,    exactly(2),  exactly(3),  false,  false,     oneTo(4)},
    {10,   7,    exactly(0),  exactly(3),  true,   true,      oneTo(4)},
    {11,   7,    exactly(0),  oneTo(3),    true,   false,     oneTo(4)},
    {12,   7,    exactly(2),  oneTo(3),    true,   false,     oneTo(4)},
    {13,   7,    exactly(2),  oneTo(3),    true,   true,      oneTo(4)},
    {14,   7,    exactly(0),  oneTo(3),    true,   false,     oneTo(4)},
    {15,   7,    exactly(0),  oneTo(3),    true,   false,     oneTo(4)},
    {16,   7,    exactly(2),  oneTo(3),    true,   false,     oneTo(4)},
    {17,   7,    exactly(0),  oneTo(3),    true,   true,      oneTo(4)},
    {18,   7,    exactly(0),  oneTo(3),    true,   false,     oneTo(4)},
    {19,   7,    exactly(0),  oneTo(3),    true,   false,     oneTo(4)},
    {20,   7,    exactly(0),  oneTo(3),    true,   false,     oneTo(4)},
    {21,   7,    oneTo(3),    oneTo(3),    true,   false,     oneTo(4)},
    {22,   7,    oneTo(3),    oneTo(3),    true,   true,      oneTo(4)},
    {23,   7,    oneTo(3),    oneTo(3),    true,   false,     oneTo(4)},
    {24,   7,    oneTo(3),    oneTo(3),    true,   false,     oneTo(4)},
    {25,   7,    oneTo(3),    oneTo(3),    true,   false,     oneTo(4)},
    {26,   7,    oneTo(3),    oneTo(3),    true,   true,      oneTo(4)},
    {27,   7,    oneTo(3),    oneTo(3),    true,   true,      oneTo(4)},
    {28,   7,    oneTo(3),    oneTo(3),    true,   true,      oneTo(4)},
    {29,   7,    oneTo(3),    oneTo(3),    true,   true,      oneTo(4)},
    // The last level ends on its points alone.
    {30,   7,    oneTo(3),    oneTo(3),    true,   false,     oneTo(4)},
});
// clang-format on

// A bonus round is dealt by the row of the level it follows, with draws
// made as that row says, but with rocks, big bonuses and other boats of its
// own and no end square; its penalty and renewing bonuses are the level's.
struct BonusRoundRecipe {
    int rocks;
    int bigBonuses;
    int otherBoats;
};
inline constexpr BonusRoundRecipe bonusRoundRecipe = {5, 5, 0};

namespace detail {
constexpr bool recipesHold() {
    for (size_t k = 0; k < levelRecipes.size(); ++k)
        if (levelRecipes[k].level != int(k) + 1) return false;
    return true;
}
static_assert(recipesHold(), "levelRecipes must hold levels 1, 2, 3 ... in order");
}  // namespace detail

// The row of `level`; the first and last rows stand for the levels before
// and after the table.
constexpr const LevelRecipe& levelRecipe(int level) {
    if (level < 1) return levelRecipes.front();
    if (level > int(levelRecipes.size())) return levelRecipes.back();
    return levelRecipes[size_t(level - 1)];
}

}  // namespace board
