#include "host/key_table.h"

#include "platform/input.h"

namespace platform {

namespace {

// The cursor and page keys: scan code alone and with Ctrl.
struct NavigationKey {
    KeyName name;
    uint8_t scan, ctrlScan;
};
constexpr NavigationKey NavigationKeys[] = {
    {KeyName::Up, 72, 141},       {KeyName::Down, 80, 145},   {KeyName::Left, 75, 115},
    {KeyName::Right, 77, 116},    {KeyName::Home, 71, 119},   {KeyName::End, 79, 117},
    {KeyName::PageUp, 73, 132},   {KeyName::PageDown, 81, 118},
    {KeyName::Insert, 82, 146},   {KeyName::Delete, 83, 147},
};

// Keys with a character of their own: plain and with Ctrl (0/0: no code).
struct ControlKey {
    KeyName name;
    BiosKey plain, ctrl;
};
constexpr ControlKey ControlKeys[] = {
    {KeyName::Enter, {13, 28}, {10, 28}},
    {KeyName::Escape, {27, 1}, {27, 1}},
    {KeyName::Backspace, {8, 14}, {127, 14}},
    {KeyName::Tab, {9, 15}, {0, 0}},
};

constexpr uint8_t LetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

}  // namespace

bool biosKeyOf(const KeyPress& press, BiosKey& result) {
    if (press.alt) return false;   // Alt combinations mean nothing to the program
    for (const ControlKey& k : ControlKeys) {
        if (press.name != k.name) continue;
        result = press.ctrl ? k.ctrl : k.plain;
        return result.scan != 0;
    }
    for (const NavigationKey& k : NavigationKeys) {
        if (press.name != k.name) continue;
        result = {0, press.ctrl ? k.ctrlScan : k.scan};
        return true;
    }
    if (press.name >= KeyName::F1 && press.name <= KeyName::F10) {
        if (press.ctrl) return false;
        const int index = static_cast<int>(press.name) - static_cast<int>(KeyName::F1);
        result = {0, static_cast<uint8_t>(59 + index)};
        return true;
    }
    if (press.ctrl && press.name == KeyName::Other && press.letter >= 0 && press.letter < 26) {
        result = {static_cast<uint8_t>(press.letter + 1), LetterScan[press.letter]};
        return true;
    }
    return false;
}

std::vector<BiosKey> keysFromText(const char* utf8) {
    std::vector<BiosKey> keys;
    for (const char* p = utf8; *p != 0; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        // Bytes of a multi-byte character are all 128 or more: dropped.
        if (c >= 32 && c <= 126) keys.push_back({c, usScanCode(static_cast<char>(c))});
    }
    return keys;
}

}  // namespace platform
