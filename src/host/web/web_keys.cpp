#include "host/web/web_keys.h"

#include <string>
#include <string_view>

namespace platform::web {

namespace {

struct NamedKey {
    std::string_view key;
    KeyName name;
};
// KeyboardEvent.key values of the keys that type no character (with the
// older spellings some browsers still send).
constexpr NamedKey NamedKeys[] = {
    {"Enter", KeyName::Enter},         {"Escape", KeyName::Escape},
    {"Esc", KeyName::Escape},          {"Backspace", KeyName::Backspace},
    {"Tab", KeyName::Tab},             {"ArrowUp", KeyName::Up},
    {"Up", KeyName::Up},               {"ArrowDown", KeyName::Down},
    {"Down", KeyName::Down},           {"ArrowLeft", KeyName::Left},
    {"Left", KeyName::Left},           {"ArrowRight", KeyName::Right},
    {"Right", KeyName::Right},         {"Home", KeyName::Home},
    {"End", KeyName::End},             {"PageUp", KeyName::PageUp},
    {"PageDown", KeyName::PageDown},   {"Insert", KeyName::Insert},
    {"Delete", KeyName::Delete},       {"Del", KeyName::Delete},
    {"F1", KeyName::F1},               {"F2", KeyName::F2},
    {"F3", KeyName::F3},               {"F4", KeyName::F4},
    {"F5", KeyName::F5},               {"F6", KeyName::F6},
    {"F7", KeyName::F7},               {"F8", KeyName::F8},
    {"F9", KeyName::F9},               {"F10", KeyName::F10},
};

KeyName nameOf(std::string_view key) {
    for (const NamedKey& k : NamedKeys)
        if (k.key == key) return k.name;
    return KeyName::Other;
}

// A key that types one ASCII character.
bool asciiCharacter(std::string_view key) {
    return key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32 &&
           static_cast<unsigned char>(key[0]) <= 126;
}

// The letter a Ctrl combination means: the layout's letter when it has one,
// else the letter printed at that place of a US keyboard ("KeyQ").
int letterOf(std::string_view key, std::string_view code) {
    if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') return key[0] - 'a';
    if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') return key[0] - 'A';
    if (asciiCharacter(key)) return -1;   // a digit or a sign
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return code[3] - 'A';
    return -1;
}

}  // namespace

std::vector<BiosKey> keysFromKeyboardEvent(const KeyboardEventKeys& event) {
    const std::string_view key = event.key ? event.key : "";
    const std::string_view code = event.code ? event.code : "";
    if (event.meta) return {};   // the host's own shortcuts
    // AltGr reaches some browsers as Ctrl+Alt with the character it types.
    const bool altGraph = event.ctrl && event.alt && asciiCharacter(key);
    KeyPress press;
    press.name = nameOf(key);
    press.ctrl = event.ctrl;
    press.alt = event.alt;
    if (press.name != KeyName::Other || ((event.ctrl || event.alt) && !altGraph)) {
        press.letter = letterOf(key, code);
        BiosKey bios;
        if (biosKeyOf(press, bios)) return {bios};
        return {};
    }
    // A printable key: the character the layout types (the keypad's digits
    // with NumLock on, too).  Longer keys are names of keys the program
    // never reads ("Shift", "Dead") or characters outside ASCII.
    if (!asciiCharacter(key)) return {};
    const std::string text(key);
    return keysFromText(text.c_str());
}

}  // namespace platform::web
