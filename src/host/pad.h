// A gamepad, a host's own piece beside the keyboard pointer it drives: the
// game still receives only keys, moves and clicks, so a game played with a
// pad records and replays as any other.
//
// The buttons are named by where they sit on a standard pad (SDL's game
// controller and the Gamepad API's standard mapping both give them so).
// What a press does depends on what the program's screen reads
// (platform::inputUse):
//
//   the pointer      the D-pad and the left stick move the keyboard pointer
//                    from stop to stop, A is the left button at the pointer,
//                    B the right one; the pointer comes on at the first press
//   a document       up and down scroll as the arrows do
//   a line of text   up and down choose the letter at the cursor, left and
//                    right move the cursor, A ends it (Enter), B erases back
//   everywhere       Start is Esc, X is Enter, Y the Y key and Back the N key
//                    (yes and no at a question), the shoulders PgUp and PgDn
//
// A held direction repeats.  The keys a press gives are worked out when the
// press enters the machine, from the machine's state at that step
// (padKeys); PadInput turns a pad's raw buttons and stick into presses.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/input.h"
#include "host/key_table.h"

namespace platform {

enum class PadButton {
    A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    Up, Down, Left, Right,
    Count
};

// One key a press gives, and where it goes: to the keyboard pointer (F2 to
// switch it on, its arrows and its buttons) or past it to the game.
struct PadKey {
    BiosKey key;
    bool toPointer = false;
    bool operator==(const PadKey&) const = default;
};

// What the press of `button` gives, the machine as it stands: what its
// screen reads, the line being edited, whether the keyboard pointer is on.
std::vector<PadKey> padKeys(PadButton button, InputUse use, const EditedLine& line,
                            bool pointerOn);

// The keys that put `letter` at the cursor of `line` and leave the cursor
// where it was, whether the field inserts or overwrites; none when the
// cursor is past the field's end.
std::vector<BiosKey> keysForLetterAtCursor(const EditedLine& line, char letter);

// The buttons and the left stick of the pad that plays, turned into presses
// with a held direction repeated: the D-pad's and the stick's directions
// are one (the stick points where it leans furthest, past a dead zone).
class PadInput {
public:
    static constexpr int64_t RepeatDelayMicros = 400'000;
    static constexpr int64_t RepeatMicros = 150'000;
    // The stick leans this far (of 1) to point, and back under the lower
    // share to let go.
    static constexpr double StickOn = 0.5, StickOff = 0.35;

    // A button went down or up at host time `now`; the presses it gives
    // are added to `presses`.
    void button(PadButton b, bool down, int64_t now, std::vector<PadButton>& presses);
    // The left stick at (x, y), each -1..1 (y down).
    void stick(double x, double y, int64_t now, std::vector<PadButton>& presses);
    // The repeats of a held direction due by `now`.
    void repeat(int64_t now, std::vector<PadButton>& presses);
    // A direction is held: the host looks again by this time (else 0).
    int64_t nextRepeat() const { return held ? repeatAt : 0; }
    // The pad is let go of (unplugged): nothing is held.
    void release();

private:
    void updateDirection(int64_t now, std::vector<PadButton>& presses);

    std::array<bool, static_cast<size_t>(PadButton::Count)> down{};
    int stickDirection = -1;   // the PadButton the stick points, or -1
    bool held = false;
    PadButton heldDirection = PadButton::Up;
    int64_t repeatAt = 0;
};

}  // namespace platform
