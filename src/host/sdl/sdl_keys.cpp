#include "host/sdl/sdl_keys.h"

namespace platform::sdl {

namespace {

// The cursor and page keys, on the main block and on the keypad.
struct NavigationKey {
    SDL_Scancode main, keypad;
    KeyName name;
};
constexpr NavigationKey NavigationKeys[] = {
    {SDL_SCANCODE_UP, SDL_SCANCODE_KP_8, KeyName::Up},
    {SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2, KeyName::Down},
    {SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4, KeyName::Left},
    {SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6, KeyName::Right},
    {SDL_SCANCODE_HOME, SDL_SCANCODE_KP_7, KeyName::Home},
    {SDL_SCANCODE_END, SDL_SCANCODE_KP_1, KeyName::End},
    {SDL_SCANCODE_PAGEUP, SDL_SCANCODE_KP_9, KeyName::PageUp},
    {SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_KP_3, KeyName::PageDown},
    {SDL_SCANCODE_INSERT, SDL_SCANCODE_KP_0, KeyName::Insert},
    {SDL_SCANCODE_DELETE, SDL_SCANCODE_KP_PERIOD, KeyName::Delete},
};

KeyName nameOf(const SDL_Keysym& key) {
    switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyName::Enter;
    case SDLK_ESCAPE: return KeyName::Escape;
    case SDLK_BACKSPACE: return KeyName::Backspace;
    case SDLK_TAB: return KeyName::Tab;
    default: break;
    }
    // With NumLock on the keypad types digits, which arrive as text.
    const bool numLock = (key.mod & KMOD_NUM) != 0;
    for (const NavigationKey& k : NavigationKeys)
        if (key.scancode == k.main || (key.scancode == k.keypad && !numLock)) return k.name;
    if (key.scancode >= SDL_SCANCODE_F1 && key.scancode <= SDL_SCANCODE_F10)
        return static_cast<KeyName>(static_cast<int>(KeyName::F1) +
                                    (key.scancode - SDL_SCANCODE_F1));
    return KeyName::Other;
}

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
    KeyPress press;
    press.name = nameOf(key);
    press.letter = letterOf(key);
    press.ctrl = (key.mod & KMOD_CTRL) != 0;
    press.alt = (key.mod & KMOD_ALT) != 0;
    return biosKeyOf(press, result);
}

std::vector<BiosKey> keysFromText(const char* utf8) { return platform::keysFromText(utf8); }

}  // namespace platform::sdl
