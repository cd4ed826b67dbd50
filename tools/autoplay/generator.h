// The game's random generator, followed from outside.
//
// Every draw of the game goes through one 24-bit generator, and most draws
// first mix the time of day into its upper 16 bits; the low 8 bits only ever
// step on by one per draw, whatever the reseeds.  So a sea refill is fixed
// by those 8 bits and the moments of its draws, which the player knows to a
// few milliseconds: the refill comes with the first pass of the play loop
// after the time of day's change of second, and each refilled cell waits
// for the short tone of the cell before it.  The player finds the 8 bits by
// trying all 256 against a refill it has seen, and from then on can tell
// the next refill in advance, for each way the boat might sail into it.
//
// The deals, the generator's arithmetic and the clock's are the game's own
// (board/deal.h, board/random.h, platform/clock.h): the player runs them on
// a copy of the generator and a sea of its own; what stays here is when it
// looks and what it tries.
#pragma once

#include <cstdint>
#include <vector>

#include "planner.h"
#include "platform/clock.h"

namespace autoplay {

// The time of day in hundredths of a second since midnight at a moment of
// the machine's virtual time, given the time of day at its start.
int64_t hundredthsAt(int64_t startHundredths, int64_t micros);

// The moment of the first boat step after `micros`: the start of the first
// clock tick at which the time of day, given to the nearest second, has
// changed since `micros` (the pass that steps comes within a few
// milliseconds after it).
int64_t nextStepTick(int64_t startHundredths, int64_t micros);

// The top-ten table, opened from the panel while the boat sails, stops the
// level clock and waits for a click, and it starts its wait at the start of a
// clock tick: from then on the passes of the play loop come at known moments.
// The click that opens it at `openMicros` must reach the game within the
// tick it is sent in (see `opensInTick`); the moment returned is that of the
// boat's first step after the click at `closeMicros` has closed it, exact to
// the microsecond.
int64_t stepAfterTable(int64_t startHundredths, int64_t openMicros, int64_t closeMicros);
// Whether a click at `micros` reaches the game in the same clock tick,
// whatever the phase of the passes.
bool opensInTick(int64_t micros);

// Where the whirlpool goes when the boat sails into it within the board
// with the step at clock tick `stepTick`: the boat spins there for 28 ticks
// before the new place is drawn, off the old one's row and column, on open
// water or a plain tile.  `sea` holds the codes at that moment (the cells
// passed and the old whirlpool as open water).
struct WhirlpoolMove {
    bool found = false;
    int col = 0, row = 0;
    uint8_t lowAfter = 0;
    int64_t firstStepTick = 0;   // the boat's first step after the countdown there
};
WhirlpoolMove moveWhirlpool(const Board& sea, int oldCol, int oldRow, uint8_t low,
                            int64_t startHundredths, int64_t stepTick);

// What a refill meets: open water where the sea has been used up (code
// Empty), and where it leaves the boat.
struct RefillInput {
    Board before;   // codes at the moment of the refill; Empty where it refills
    int whirlCol = 0, whirlRow = 0, boatRow = 0;
};

struct RefillResult {
    Board after;
    uint8_t lowAfter = 0;   // the generator's low 8 bits after the refill's draws
};

// The refill as the game deals it with the generator's low 8 bits `low`
// and its first draw at `startMicros`.
RefillResult simulateRefill(const RefillInput& in, uint8_t low, int64_t startHundredths,
                            int64_t startMicros);

// The generator's low bits after a refill seen to turn `in` into `seen`
// between the moments `fromMicros` and `toMicros`; false when no low bits
// or several different ones fit.
bool identifyRefill(const RefillInput& in, const Board& seen, int64_t startHundredths,
                    int64_t fromMicros, int64_t toMicros, uint8_t& lowAfter);

// What the player knows when a level has just been dealt.
struct LevelDeal {
    int level = 1;
    bool bonusRound = false;
    int lastWhirlCol = 0, lastWhirlRow = 0;   // the whirlpool of the level before, 0 if none
    Board headings;   // of the boats seen, 1..4
};

// The generator's low bits at the level's first refill, from the level seen
// as `seen` while its first countdown runs, dealt (with its whirlpool) at
// one moment between `fromMicros` and `toMicros`: the other boats become
// tiles with a draw each, and the boat's first step redraws the whirlpool.
// False when no low bits or several different ones fit.
bool identifyLevel(const LevelDeal& deal, const Board& seen, int64_t startHundredths,
                   int64_t fromMicros, int64_t toMicros, uint8_t& lowAfter,
                   int64_t* dealTick = nullptr);

// The level as the game deals it in the clock tick `tick` with the
// generator's low 8 bits `low`: its sea with the whirlpool and the boats
// (Boat), and the boat's cell and heading.  False when the game's draws
// would find no place for an item.
struct DealtLevel {
    Board sea;
    int boatCol = 0, boatRow = 0, heading = 0;
};
bool dealLevel(const LevelDeal& deal, uint8_t low, int64_t startHundredths, int64_t tick,
               DealtLevel& dealt);

// The different seas a refill whose step comes at the tick `stepTick` can
// deal, for the poll phases the pass may have; `phases`, when given, gets
// how many of the phases tried deal each of them (the likelier seas deal
// for more), and `lows` the generator's low bits after each.
std::vector<Board> refillSeas(const RefillInput& in, uint8_t low, int64_t startHundredths,
                              int64_t stepTick, std::vector<int>* phases = nullptr,
                              std::vector<uint8_t>* lows = nullptr);

}  // namespace autoplay
