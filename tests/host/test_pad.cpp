// The gamepad's host piece: what each press gives on each kind of screen,
// the letters it chooses in the real text field (inserting or overwriting,
// empty, part filled or full), and held directions and the stick.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "host/headless/headless_backend.h"
#include "host/pad.h"
#include "platform/input.h"
#include "support/scoped_machine.h"
#include "toolkit/input_field.h"

namespace {

using platform::BiosKey;
using platform::InputUse;
using platform::PadButton;
using platform::PadKey;

// Each key is its ascii code, then its scan code. Arrows and page keys have no character, so their
// ascii is 0 and the scan code alone tells them apart.
const BiosKey F2{0, 60}, Up{0, 72}, Down{0, 80}, Left{0, 75}, Right{0, 77}, Space{' ', 57},
    Backspace{8, 14}, Enter{13, 28}, Esc{27, 1}, PgUp{0, 73}, PgDn{0, 81};

// The flag in each expected key says whether it is meant for the keyboard pointer (true) or goes
// past it to the game (false). X needs false because the pointer, while on, would take Enter as a
// left click.
TEST(Pad, EachButtonGivesItsKeysOnEachKindOfScreen) {
    struct Case {
        const char* name;
        PadButton button;
        InputUse use;
        bool pointerOn;
        std::vector<PadKey> keys;
    };
    // An empty line is enough here: no case presses Up or Down in a text line, where the choice
    // depends on the letter at the cursor.
    const platform::EditedLine none;
    // With the pointer off, a button that needs it gives F2 first and its own key second, because
    // the pointer takes nothing but F2 until it is on. Keys that go past the pointer get no F2, as
    // the right shoulder shows.
    const std::vector<Case> cases = {
        {"first press switches the pointer on", PadButton::Right, InputUse::Pointer, false,
         {{F2, true}, {Right, true}}},
        {"direction moves the pointer", PadButton::Up, InputUse::Pointer, true, {{Up, true}}},
        {"A clicks left", PadButton::A, InputUse::Pointer, true, {{Space, true}}},
        {"B clicks right", PadButton::B, InputUse::Pointer, false, {{F2, true}, {Backspace, true}}},
        {"Start is Esc", PadButton::Start, InputUse::Pointer, true, {{Esc, false}}},
        {"X is Enter past the pointer", PadButton::X, InputUse::Pointer, true, {{Enter, false}}},
        {"Y is the Y key", PadButton::Y, InputUse::Pointer, true, {{{'y', 21}, false}}},
        {"Back is the N key", PadButton::Back, InputUse::Pointer, true, {{{'n', 49}, false}}},
        {"shoulders page up", PadButton::LeftShoulder, InputUse::Document, true, {{PgUp, false}}},
        {"and down", PadButton::RightShoulder, InputUse::Pointer, false, {{PgDn, false}}},
        {"document scrolls up", PadButton::Up, InputUse::Document, true, {{Up, false}}},
        {"and down", PadButton::Down, InputUse::Document, false, {{Down, false}}},
        {"document's left moves the pointer", PadButton::Left, InputUse::Document, true,
         {{Left, true}}},
        {"text line's left and right move its cursor", PadButton::Right, InputUse::TextLine,
         false, {{Right, false}}},
        {"text line ends with A", PadButton::A, InputUse::TextLine, true, {{Enter, false}}},
        {"and erases back with B", PadButton::B, InputUse::TextLine, true, {{Backspace, false}}},
        {"Guide does nothing", PadButton::Guide, InputUse::Pointer, false, {}},
        {"stick buttons do nothing", PadButton::LeftStick, InputUse::TextLine, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::padKeys(c.button, c.use, none, c.pointerOn), c.keys);
    }
}

// The headless machine with pad presses at given times, each turned into
// keys from the machine's state at the step it enters, as a host's door does.
class PaddedMachine : public platform::headless::HeadlessBackend {
public:
    // The plan must be in time order, since delivery stops at the first press that is not yet due.
    PaddedMachine(std::vector<std::pair<int64_t, PadButton>> plan)
        : HeadlessBackend(platform::Script{}, 60'000'000), presses(std::move(plan)) {}
    // Presses are delivered after the base class has moved the clock, and the index is kept
    // between calls so that each enters once. The use and the edited line are read anew for each
    // press, because the keys it gives depend on what earlier ones did. The pointer is passed as
    // on, and keys meant for it are dropped: no keyboard pointer runs here.
    void waitUntil(int64_t untilMicros) override {
        HeadlessBackend::waitUntil(untilMicros);
        for (; next < presses.size() && presses[next].first <= nowMicros(); ++next)
            for (const PadKey& k : platform::padKeys(presses[next].second, platform::inputUse(),
                                                     platform::editedLine(), true))
                if (!k.toPointer) platform::pushKey(k.key.ascii, k.key.scan);
    }

private:
    std::vector<std::pair<int64_t, PadButton>> presses;
    size_t next = 0;
};

// The cursor starts behind the text: with "ABC", two Lefts reach B and Up makes it C, giving
// "ACC". In an empty place Up gives A and Down gives Z, so "URUURDA" builds A, then A and B, then
// Z. Insert mode must end in the same text, so a new choice has to replace the letter at the
// cursor and not push it along.
TEST(Pad, UpAndDownChooseTheLetterAtTheFieldsCursorAndAEndsIt) {
    struct Case {
        const char* name;
        std::string start;   // the field's text at the start (3 wide)
        bool insert;
        std::string presses; // U D L R, A ends
        std::string text;
    };
    const std::vector<Case> cases = {
        {"initials from nothing", "", false, "URUURDA", "ABZ"},
        {"the same inserting", "", true, "URUURDA", "ABZ"},
        {"round from Z to A", "", false, "DUUA", "B"},
        {"a letter in a full field", "ABC", false, "LLUA", "ACC"},
        {"the same inserting", "ABC", true, "LLUA", "ACC"},
        {"the last of a full field", "ABC", false, "LDDA", "ABA"},
        {"a field part filled", "AB", false, "LUA", "AC"},
        {"the same inserting", "AB", true, "LURUA", "ACA"},
        {"lower case goes on in capitals", "ab", false, "LDA", "aA"},
        {"past the end chooses nothing", "ABC", false, "UUA", "ABC"},
        {"B erases back", "", false, "URUBA", "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<int64_t, PadButton>> plan;
        int64_t at = 50'000;
        for (char p : c.presses) {
            const PadButton b = p == 'U'   ? PadButton::Up
                                : p == 'D' ? PadButton::Down
                                : p == 'L' ? PadButton::Left
                                : p == 'R' ? PadButton::Right
                                : p == 'B' ? PadButton::B
                                           : PadButton::A;
            // Presses come 100 ms apart so that the field has handled one before the next is
            // worked out from its text and cursor. Two at the same step would both be based on the
            // old state.
            plan.push_back({at, b});
            at += 100'000;
        }
        testsupport::ScopedMachine<PaddedMachine> machine(testsupport::Start::PowerOn, plan);
        platform::writeToggleKeys(c.insert ? -1 : 0, 0, 0, 0);
        // The field is filled with spaces to its width of 3, while the length counts only the real
        // letters: "AB" becomes "AB " with length 2. A start longer than 3 would make the unsigned
        // subtraction wrap and the string constructor throw.
        std::string text = c.start + std::string(3 - c.start.size(), ' ');
        int length = int(c.start.size()), classes = toolkit::ClassLetter, mustFill = 0, fg = 14,
            bg = 1, x = 468, y = 254, exitKey = 0;
        toolkit::inputField(text, length, classes, mustFill, fg, bg, x, y, exitKey);
        // 13 is the ascii code of Enter, the key A gives in a text line.
        EXPECT_EQ(exitKey, 13);
        // The returned length cuts off the padding, so only what was entered is compared.
        EXPECT_EQ(text.substr(0, size_t(length)), c.text);
        // The field leaves the machine as it found it.
        EXPECT_EQ(platform::inputUse(), InputUse::Pointer);
        // Insert is compared as on or off, not by value, since it was switched on with -1.
        int insert = 0, caps = 0, num = 0, scroll = 0;
        platform::readToggleKeys(insert, caps, num, scroll);
        EXPECT_EQ(insert != 0, c.insert);
    }
}

TEST(Pad, HeldDirectionsRepeatAndTheStickIsOneMoreDirection) {
    platform::PadInput pad;
    std::vector<PadButton> presses;
    using P = platform::PadInput;
    // Calls only add to the list, so the order and number of all presses can be checked together
    // further down.
    pad.button(PadButton::A, true, 0, presses);
    pad.button(PadButton::A, true, 10, presses);   // no second press without a release
    pad.button(PadButton::A, false, 20, presses);
    pad.button(PadButton::Right, true, 1000, presses);
    EXPECT_EQ(pad.nextRepeat(), 1000 + P::RepeatDelayMicros);
    // One microsecond before the delay is over adds nothing; the next two calls, at the delay and
    // one interval later, add one Right each.
    pad.repeat(1000 + P::RepeatDelayMicros - 1, presses);
    pad.repeat(1000 + P::RepeatDelayMicros, presses);
    pad.repeat(1000 + P::RepeatDelayMicros + P::RepeatMicros, presses);
    // A host that looks late gets one repeat.
    pad.repeat(1000 + P::RepeatDelayMicros + 10 * P::RepeatMicros, presses);
    // After A come four Rights: the press itself, the two repeats on time and a single one for the
    // late call, although about ten intervals had passed.
    EXPECT_EQ(presses, (std::vector<PadButton>{PadButton::A, PadButton::Right, PadButton::Right,
                                               PadButton::Right, PadButton::Right}));
    presses.clear();
    // The stick leaning down while Right is held takes over; let go, Right
    // is held again and presses anew.
    pad.stick(0.1, 0.6, 5'000'000, presses);
    // Down begins at 0.6, is kept at 0.4 and ends by 0.2. The gap between starting and ending
    // keeps a stick resting near the limit from pressing again and again.
    pad.stick(0.1, 0.4, 5'010'000, presses);   // still down: under the first share only
    pad.stick(0.0, 0.2, 5'020'000, presses);
    pad.button(PadButton::Right, false, 5'030'000, presses);
    // Zero means that no repeat is due, as nothing is held any more.
    EXPECT_EQ(pad.nextRepeat(), 0);
    pad.stick(-0.9, 0.3, 5'040'000, presses);
    // The same lean reported twice is one press, so Left appears once in the list.
    pad.stick(-0.9, 0.3, 5'050'000, presses);
    // Release lets go of everything without waiting for the stick to return to its centre, so the
    // later repeat call adds no Left. A stick value that is not a number counts as no direction.
    pad.release();
    pad.repeat(9'000'000, presses);
    pad.stick(0.0, std::nan(""), 9'100'000, presses);
    EXPECT_EQ(presses, (std::vector<PadButton>{PadButton::Down, PadButton::Right, PadButton::Left}));
}

}  // namespace
