#include "platform/sdl/sdl_keys.h"

#include "platform/input.h"

#include <array>
#include <cstring>

namespace platform::sdl {

namespace {

// The cursor and page keys: scan code alone and with Ctrl (0: no Ctrl code).
struct NavigationKey {
    SDL_Scancode main, keypad;
    uint8_t scan, ctrlScan;
};
constexpr NavigationKey NavigationKeys[] = {
    {SDL_SCANCODE_UP, SDL_SCANCODE_KP_8, 72, 141},
    {SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2, 80, 145},
    {SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4, 75, 115},
    {SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6, 77, 116},
    {SDL_SCANCODE_HOME, SDL_SCANCODE_KP_7, 71, 119},
    {SDL_SCANCODE_END, SDL_SCANCODE_KP_1, 79, 117},
    {SDL_SCANCODE_PAGEUP, SDL_SCANCODE_KP_9, 73, 132},
    {SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_KP_3, 81, 118},
    {SDL_SCANCODE_INSERT, SDL_SCANCODE_KP_0, 82, 146},
    {SDL_SCANCODE_DELETE, SDL_SCANCODE_KP_PERIOD, 83, 147},
};

// Keys with a character of their own: plain and with Ctrl.
struct ControlKey {
    SDL_Keycode sym;
    BiosKey plain, ctrl;
};
constexpr ControlKey ControlKeys[] = {
    {SDLK_RETURN, {13, 28}, {10, 28}},
    {SDLK_KP_ENTER, {13, 28}, {10, 28}},
    {SDLK_ESCAPE, {27, 1}, {27, 1}},
    {SDLK_BACKSPACE, {8, 14}, {127, 14}},
    {SDLK_TAB, {9, 15}, {0, 0}},
};

constexpr uint8_t LetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// The letter a Ctrl combination means: the layout's letter when it has one,
// else the letter printed at that place of a US keyboard.
int letterOf(const SDL_Keysym& key) {
    if (key.sym >= SDLK_a && key.sym <= SDLK_z) return key.sym - SDLK_a;
    const bool latinSymbol = key.sym > 0 && key.sym < 128;   // a digit or a sign
    if (!latinSymbol && key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z)
        return key.scancode - SDL_SCANCODE_A;
    return -1;
}

}  // namespace

bool keyFromPress(const SDL_Keysym& key, BiosKey& result) {
    const bool alt = (key.mod & KMOD_ALT) != 0;
    const bool ctrl = (key.mod & KMOD_CTRL) != 0;
    const bool numLock = (key.mod & KMOD_NUM) != 0;
    if (alt) return false;   // Alt combinations mean nothing to the program

    for (const ControlKey& k : ControlKeys) {
        if (key.sym != k.sym) continue;
        result = ctrl ? k.ctrl : k.plain;
        return result.scan != 0;
    }
    for (const NavigationKey& k : NavigationKeys) {
        // With NumLock on the keypad types digits, which arrive as text.
        const bool keypad = key.scancode == k.keypad && !numLock;
        if (key.scancode != k.main && !keypad) continue;
        result = {0, ctrl ? k.ctrlScan : k.scan};
        return true;
    }
    if (key.scancode >= SDL_SCANCODE_F1 && key.scancode <= SDL_SCANCODE_F10) {
        if (ctrl) return false;
        result = {0, static_cast<uint8_t>(59 + (key.scancode - SDL_SCANCODE_F1))};
        return true;
    }
    if (ctrl) {
        const int letter = letterOf(key);
        if (letter < 0) return false;
        result = {static_cast<uint8_t>(letter + 1), LetterScan[letter]};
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

}  // namespace platform::sdl
