#include "host/pad.h"

#include <cmath>

namespace platform {

namespace {

constexpr BiosKey Esc{27, 1}, Enter{13, 28}, Space{' ', 57}, Backspace{8, 14}, F2{0, 60},
    Up{0, 72}, Down{0, 80}, Left{0, 75}, Right{0, 77}, PageUp{0, 73}, PageDown{0, 81},
    Delete{0, 83}, CtrlV{22, 47}, KeyY{'y', 21}, KeyN{'n', 49};

bool isDirection(PadButton b) {
    return b == PadButton::Up || b == PadButton::Down || b == PadButton::Left ||
           b == PadButton::Right;
}

BiosKey arrowOf(PadButton b) {
    switch (b) {
    case PadButton::Up: return Up;
    case PadButton::Down: return Down;
    case PadButton::Left: return Left;
    default: return Right;
    }
}

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The letter after (or before) the one at the cursor, round from Z to A; a
// place without a letter starts at A going up and at Z going down.
char chosenLetter(const EditedLine& line, int step) {
    const size_t at = static_cast<size_t>(line.cursor - 1);
    const char here = line.cursor >= 1 && at < line.text.size() ? line.text[at] : ' ';
    if (!isLetter(here)) return step > 0 ? 'A' : 'Z';
    const int index = ((here & ~0x20) - 'A' + step + 26) % 26;
    return static_cast<char>('A' + index);
}

}  // namespace

std::vector<BiosKey> keysForLetterAtCursor(const EditedLine& line, char letter) {
    const int length = static_cast<int>(line.text.size());
    if (line.cursor < 1 || line.cursor > line.width) return {};
    const BiosKey typed{static_cast<uint8_t>(letter), usScanCode(letter)};
    // Past the text the letter is added; on a character it replaces that
    // one: deleted and typed where the field inserts, typed over where it
    // overwrites, and a full field that overwrites is switched to insert for
    // that moment (it types nothing more when full).  Left brings the cursor
    // back onto the letter.
    if (line.cursor > length) return {typed, Left};
    if (line.insert) return {Delete, typed, Left};
    if (length < line.width) return {typed, Left};
    return {CtrlV, Delete, typed, CtrlV, Left};
}

std::vector<PadKey> padKeys(PadButton button, InputUse use, const EditedLine& line,
                            bool pointerOn) {
    std::vector<PadKey> keys;
    const auto toGame = [&](BiosKey k) { keys.push_back({k, false}); };
    const auto toPointer = [&](BiosKey k) { keys.push_back({k, true}); };
    // The keys everywhere.
    switch (button) {
    case PadButton::Start: toGame(Esc); return keys;
    case PadButton::X: toGame(Enter); return keys;
    case PadButton::Y: toGame(KeyY); return keys;
    case PadButton::Back: toGame(KeyN); return keys;
    case PadButton::LeftShoulder: toGame(PageUp); return keys;
    case PadButton::RightShoulder: toGame(PageDown); return keys;
    default: break;
    }
    if (use == InputUse::TextLine) {
        switch (button) {
        case PadButton::Up:
        case PadButton::Down:
            for (const BiosKey& k :
                 keysForLetterAtCursor(line, chosenLetter(line, button == PadButton::Up ? 1 : -1)))
                toGame(k);
            break;
        case PadButton::Left: toGame(Left); break;
        case PadButton::Right: toGame(Right); break;
        case PadButton::A: toGame(Enter); break;
        case PadButton::B: toGame(Backspace); break;
        default: break;
        }
        return keys;
    }
    if (use == InputUse::Document && (button == PadButton::Up || button == PadButton::Down)) {
        toGame(arrowOf(button));
        return keys;
    }
    if (!isDirection(button) && button != PadButton::A && button != PadButton::B) return keys;
    // The pointer's buttons: it comes on at the first of them.
    if (!pointerOn) toPointer(F2);
    if (isDirection(button)) toPointer(arrowOf(button));
    else toPointer(button == PadButton::A ? Space : Backspace);
    return keys;
}

// --- the pad's buttons and stick ---------------------------------------------

void PadInput::updateDirection(int64_t now, std::vector<PadButton>& presses) {
    // The direction pressed last wins; the stick counts as one more button.
    const auto pressed = [&](PadButton b) {
        return down[static_cast<size_t>(b)] || stickDirection == static_cast<int>(b);
    };
    if (held && pressed(heldDirection)) return;
    held = false;
    for (PadButton b : {PadButton::Up, PadButton::Down, PadButton::Left, PadButton::Right})
        if (pressed(b)) {
            held = true;
            heldDirection = b;
            repeatAt = now + RepeatDelayMicros;
            presses.push_back(b);
            return;
        }
}

void PadInput::button(PadButton b, bool isDown, int64_t now, std::vector<PadButton>& presses) {
    if (b >= PadButton::Count) return;
    bool& state = down[static_cast<size_t>(b)];
    if (state == isDown) return;
    state = isDown;
    if (!isDirection(b)) {
        if (isDown) presses.push_back(b);
        return;
    }
    if (isDown) {
        // A new direction takes over from the one held.
        held = true;
        heldDirection = b;
        repeatAt = now + RepeatDelayMicros;
        presses.push_back(b);
        return;
    }
    updateDirection(now, presses);
}

void PadInput::stick(double x, double y, int64_t now, std::vector<PadButton>& presses) {
    if (!std::isfinite(x) || !std::isfinite(y)) x = y = 0;
    const double ax = std::fabs(x), ay = std::fabs(y);
    int direction = -1;
    const double threshold = stickDirection >= 0 ? StickOff : StickOn;
    if (std::max(ax, ay) >= threshold) {
        const PadButton b = ax > ay ? (x < 0 ? PadButton::Left : PadButton::Right)
                                    : (y < 0 ? PadButton::Up : PadButton::Down);
        direction = static_cast<int>(b);
    }
    if (direction == stickDirection) return;
    stickDirection = direction;
    if (direction >= 0) {
        held = true;
        heldDirection = static_cast<PadButton>(direction);
        repeatAt = now + RepeatDelayMicros;
        presses.push_back(heldDirection);
        return;
    }
    updateDirection(now, presses);
}

void PadInput::repeat(int64_t now, std::vector<PadButton>& presses) {
    if (!held) return;
    // A host that looked late gives one repeat, not a burst of them.
    if (now >= repeatAt) {
        presses.push_back(heldDirection);
        repeatAt = std::max(repeatAt + RepeatMicros, now + RepeatMicros / 2);
    }
}

void PadInput::release() {
    down = {};
    stickDirection = -1;
    held = false;
}

}  // namespace platform
