// The headless machine with the synthetic sprite sheet, the game's font for
// the panel and the message strip, and fresh game and play state; helpers
// to read back what a step drew and which tones it played, and when.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/board_fixture.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "state/state.h"
#include "resources/sprite_sheet.h"
#include "toolkit/font_file.h"

namespace playtest {

using board::Heading;

// A tone as the step asked for it, and the clock tick it started in,
// counted from the tick the step began in.
struct Tone {
    int frequency;
    double ticks;
    int64_t tick = 0;
    bool operator==(const Tone& o) const {
        return frequency == o.frequency && ticks == o.ticks && tick == o.tick;
    }
};
inline std::ostream& operator<<(std::ostream& out, const Tone& t) {
    return out << "{" << t.frequency << " Hz, " << t.ticks << " ticks, at tick " << t.tick << "}";
}

// `count` tones from `first` to `last`, `step` apart, each `ticks` long:
// the count is worked out by hand (not by a loop like the game's own, which
// would share its end rule), and must lead from the first to the last.
inline std::vector<Tone> toneSteps(int first, int last, int step, int count, double ticks) {
    std::vector<Tone> run;
    for (int k = 0; k < count; ++k) run.push_back({first + k * step, ticks});
    if (count < 1 || run.back().frequency != last)
        ADD_FAILURE() << count << " tones from " << first << " by " << step << " do not end on "
                      << last;
    return run;
}
inline void append(std::vector<Tone>& to, const std::vector<Tone>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

inline int sprite(const platform::SpriteBlock& block) { return boardtest::spriteIndex(block); }

// "" when the block at (x, y) shows the synthetic block of `block`.
inline std::string blockShows(int x, int y, const platform::SpriteBlock& block) {
    const int index = sprite(block);
    const uint8_t* page = platform::pagePixels(0);
    for (int dy = 0; dy < 31; ++dy)
        for (int dx = 0; dx < boardtest::spriteWidth(index); ++dx)
            if (page[(y + dy) * platform::ScreenWidth + x + dx] !=
                boardtest::syntheticPixel(index, dx, dy))
                return std::string("(") + std::to_string(x) + "," + std::to_string(y) +
                       ") does not show " + resources::spriteRects[size_t(index)].name;
    return "";
}

class PlayMachine : public boardtest::BoardMachine {
protected:
    void SetUp() override {
        BoardMachine::SetUp();
        resetState();
    }

    // Fresh game, play and run state on the machine as it stands.
    void resetState() {
        state::game = state::GameState{};
        state::level = state::LevelState{};
        state::run = state::RunState{};
        platform::makeColourPair(0, 0, state::run.colourPair0);
        platform::makeColourPair(14, 14, state::run.colourPair14);
        toolkit::loadFont(state::run.fontStore, "KELPAR", state::run.fontId,
                          state::run.fontStatus);
        ASSERT_EQ(state::run.fontStatus, 0) << "KELPAR.JFT in the build folder";
        // The whirlpool out of the way unless a test puts it somewhere.
        state::level.whirlCol = state::level.whirlRow = 0;
        mark();
    }

    // Every cell of the board proper holds `code`.
    static void fill(int code) {
        for (int c = 1; c <= board::Columns; ++c)
            for (int r = 1; r <= board::Rows; ++r) board::board[c][r] = code;
    }
    static void putBoat(int col, int row, Heading heading) {
        state::level.boatCol = col;
        state::level.boatRow = row;
        state::level.boatDir = heading;
    }

    // From here on the tones and ticks are counted.
    void mark() {
        toneMark = machine->tones().size();
        tickMark = platform::tickCount();
    }
    std::vector<Tone> tonesSinceMark() const {
        std::vector<Tone> out;
        const auto& log = machine->tones();
        for (size_t i = toneMark; i < log.size(); ++i)
            out.push_back({log[i].frequency, log[i].durationTicks,
                           tickAt(log[i].startMicros) - tickMark});
        return out;
    }
    // The same without the ticks, for sequences that only need their order.
    std::vector<std::pair<int, double>> tonesPlayed() const {
        std::vector<std::pair<int, double>> out;
        for (const Tone& t : tonesSinceMark()) out.push_back({t.frequency, t.ticks});
        return out;
    }
    int64_t ticksSinceMark() const { return platform::tickCount() - tickMark; }

    static int64_t tickAt(int64_t micros) {
        // The clock's own rule: floor(micros x 1193182 / (65536 x 10^6)).
        return micros * 1193182 / (int64_t(65536) * 1000000);
    }

    size_t toneMark = 0;
    int64_t tickMark = 0;
};

inline std::vector<std::pair<int, double>> plain(const std::vector<Tone>& tones) {
    std::vector<std::pair<int, double>> out;
    for (const Tone& t : tones) out.push_back({t.frequency, t.ticks});
    return out;
}

}  // namespace playtest
