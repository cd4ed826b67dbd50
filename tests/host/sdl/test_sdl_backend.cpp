// The desktop backend under SDL's offscreen video driver: events pushed
// into SDL's queue reach the machine as the program polls it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/input.h"
#include "platform/machine.h"
#include <cstdlib>

#include "platform/screen.h"
#include "host/sdl/sdl_backend.h"
#include "host/sdl/sdl_pointer.h"
#include "host/sdl/sdl_sharp_scale.h"

using platform::SdlBackend;

namespace {

class SdlBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL's software renderer: the offscreen driver's GL path (Mesa)
        // keeps allocations past exit that the leak checker would report.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        // The window opens on the offscreen driver unless the run names one.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        platform::resetMachine();
        ASSERT_TRUE(backend.open()) << backend.error();
        platform::setBackend(&backend);
        int buttons = 0;
        platform::resetMouse(buttons);
    }
    void TearDown() override {
        platform::setBackend(nullptr);
        backend.close();
    }

    void push(SDL_Event event) {
        event.key.windowID = SDL_GetWindowID(backend.window());   // same place in every event
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    // Every key waiting after the events have been handled.
    std::vector<std::pair<int, int>> polledKeys() {
        backend.pumpEvents();
        std::vector<std::pair<int, int>> keys;
        for (;;) {
            int ascii = 0, scan = 0, left = 0, right = 0;
            platform::pollInput(ascii, scan, left, right);
            if (ascii == 0 && scan == 0) return keys;
            keys.emplace_back(ascii, scan);
        }
    }

    SdlBackend backend;
};

SDL_Event keyDown(SDL_Scancode scancode, SDL_Keycode sym, int mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = static_cast<Uint16>(mod);
    return e;
}

SDL_Event textInput(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    return e;
}

SDL_Event ofType(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

}  // namespace

TEST_F(SdlBackendTest, KeysArriveAsBiosPairs) {
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        std::vector<std::pair<int, int>> keys;
    };
    const int ctrl = KMOD_LCTRL;
    const std::vector<Case> cases = {
        // Printable keys come from the text, with the US scan code of the
        // character; the press that goes with it adds nothing.
        {"letter", {keyDown(SDL_SCANCODE_A, SDLK_a), textInput("a")}, {{'a', 30}}},
        {"capital", {textInput("K")}, {{'K', 37}}},
        {"digit and signs", {textInput("7 ?")}, {{'7', 8}, {' ', 57}, {'?', 53}}},
        {"layout letter", {keyDown(SDL_SCANCODE_Q, SDLK_a), textInput("a")}, {{'a', 30}}},
        {"non-ASCII text dropped", {textInput("\xC3\xA9x\xE2\x82\xAC")}, {{'x', 45}}},
        {"Enter", {keyDown(SDL_SCANCODE_RETURN, SDLK_RETURN)}, {{13, 28}}},
        {"keypad Enter", {keyDown(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER)}, {{13, 28}}},
        {"Esc", {keyDown(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)}, {{27, 1}}},
        {"Backspace", {keyDown(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE)}, {{8, 14}}},
        {"Tab", {keyDown(SDL_SCANCODE_TAB, SDLK_TAB)}, {{9, 15}}},
        {"arrows",
         {keyDown(SDL_SCANCODE_UP, SDLK_UP), keyDown(SDL_SCANCODE_DOWN, SDLK_DOWN),
          keyDown(SDL_SCANCODE_LEFT, SDLK_LEFT), keyDown(SDL_SCANCODE_RIGHT, SDLK_RIGHT)},
         {{0, 72}, {0, 80}, {0, 75}, {0, 77}}},
        {"page keys",
         {keyDown(SDL_SCANCODE_HOME, SDLK_HOME), keyDown(SDL_SCANCODE_END, SDLK_END),
          keyDown(SDL_SCANCODE_PAGEUP, SDLK_PAGEUP), keyDown(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN),
          keyDown(SDL_SCANCODE_INSERT, SDLK_INSERT), keyDown(SDL_SCANCODE_DELETE, SDLK_DELETE)},
         {{0, 71}, {0, 79}, {0, 73}, {0, 81}, {0, 82}, {0, 83}}},
        {"keypad with NumLock off",
         {keyDown(SDL_SCANCODE_KP_8, SDLK_KP_8), keyDown(SDL_SCANCODE_KP_3, SDLK_KP_3),
          keyDown(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD)},
         {{0, 72}, {0, 81}, {0, 83}}},
        {"keypad with NumLock on types digits",
         {keyDown(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM), textInput("8")},
         {{'8', 9}}},
        {"F1 and F8",
         {keyDown(SDL_SCANCODE_F1, SDLK_F1), keyDown(SDL_SCANCODE_F8, SDLK_F8)},
         {{0, 59}, {0, 66}}},
        {"Ctrl-letters",
         {keyDown(SDL_SCANCODE_A, SDLK_a, ctrl), keyDown(SDL_SCANCODE_Q, SDLK_q, KMOD_RCTRL),
          keyDown(SDL_SCANCODE_Z, SDLK_z, ctrl | KMOD_LSHIFT),
          keyDown(SDL_SCANCODE_W, SDLK_z, ctrl)},   // a layout with Z where W is
         {{1, 30}, {17, 16}, {26, 44}, {26, 44}}},
        {"Ctrl cursor keys",
         {keyDown(SDL_SCANCODE_LEFT, SDLK_LEFT, ctrl), keyDown(SDL_SCANCODE_RIGHT, SDLK_RIGHT, ctrl),
          keyDown(SDL_SCANCODE_END, SDLK_END, ctrl), keyDown(SDL_SCANCODE_HOME, SDLK_HOME, ctrl),
          keyDown(SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, ctrl),
          keyDown(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, ctrl),
          keyDown(SDL_SCANCODE_KP_4, SDLK_KP_4, ctrl)},
         {{0, 115}, {0, 116}, {0, 117}, {0, 119}, {0, 132}, {0, 118}, {0, 115}}},
        {"keys the program never reads",
         {keyDown(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT),
          keyDown(SDL_SCANCODE_A, SDLK_a, KMOD_LALT), keyDown(SDL_SCANCODE_F13, SDLK_F13),
          keyDown(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT)},   // Alt+Enter: full screen
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const SDL_Event& e : c.events) push(e);
        EXPECT_EQ(polledKeys(), c.keys);
    }
}

// F9, F10 and F11 are the desktop's: the volume changes, the title tells
// it, the file keeps it, and the game sees none of them.
TEST_F(SdlBackendTest, VolumeKeysAreTheHostsToldInTheTitleAndKept) {
    const std::string kept = std::string(std::getenv("XDG_CONFIG_HOME")) + "/kelpar/volume";
    platform::Volume start;
    start.level = 50;
    backend.setVolume(start, kept);
    struct Case {
        SDL_Scancode scan;
        SDL_Keycode sym;
        bool repeat;
        int level;
        bool muted;
        const char* title;
        const char* file;
    };
    const std::vector<Case> cases = {
        {SDL_SCANCODE_F11, SDLK_F11, false, 60, false, "KELPAR - volume 60", "60\n"},
        {SDL_SCANCODE_F11, SDLK_F11, true, 70, false, "KELPAR - volume 70", "70\n"},
        {SDL_SCANCODE_F9, SDLK_F9, false, 70, true, "KELPAR - sound muted (volume 70)", "70 muted\n"},
        {SDL_SCANCODE_F9, SDLK_F9, true, 70, true, "KELPAR - sound muted (volume 70)", "70 muted\n"},
        {SDL_SCANCODE_F10, SDLK_F10, false, 60, true, "KELPAR - sound muted (volume 60)", "60 muted\n"},
        {SDL_SCANCODE_F9, SDLK_F9, false, 60, false, "KELPAR - volume 60", "60\n"},
        {SDL_SCANCODE_F9, SDLK_F9, false, 60, true, "KELPAR - sound muted (volume 60)", "60 muted\n"},
        {SDL_SCANCODE_F11, SDLK_F11, false, 70, false, "KELPAR - volume 70", "70\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        SDL_Event e = keyDown(c.scan, c.sym);
        e.key.repeat = c.repeat ? 1 : 0;
        push(e);
        EXPECT_TRUE(polledKeys().empty());
        EXPECT_EQ(backend.volume().level, c.level);
        EXPECT_EQ(backend.volume().muted, c.muted);
        EXPECT_STREQ(SDL_GetWindowTitle(backend.window()), c.title);
        std::ifstream file(kept);
        std::stringstream text;
        text << file.rdbuf();
        EXPECT_EQ(text.str(), c.file);
    }
    std::filesystem::remove(kept);
}

TEST_F(SdlBackendTest, MouseMapsThroughTheLetterboxAtEveryWindowSize) {
    struct Case {
        int windowW, windowH, x, y, pageX, pageY;
    };
    const Case cases[] = {
        {640, 480, 0, 0, 0, 0},           {640, 480, 639, 479, 639, 349},
        {640, 480, 320, 240, 320, 175},   {1280, 720, 160, 0, 0, 0},   // bars left and right
        {1280, 720, 640, 360, 320, 175},  {1280, 720, 1119, 719, 639, 349},
        {1280, 720, 40, 360, 0, 175},     {1280, 720, 1250, 100, 639, 48},
        {800, 1000, 400, 500, 320, 175},  {800, 1000, 0, 100, 0, 0},   // bars above and below
        {800, 1000, 799, 799, 639, 349},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.windowW << "x" << c.windowH << " at " << c.x << ","
                                        << c.y);
        SDL_SetWindowSize(backend.window(), c.windowW, c.windowH);
        int w = 0, h = 0;
        SDL_GetWindowSize(backend.window(), &w, &h);
        ASSERT_EQ(w, c.windowW);
        ASSERT_EQ(h, c.windowH);
        SDL_Event e = ofType(SDL_MOUSEMOTION);
        e.motion.x = c.x;
        e.motion.y = c.y;
        push(e);
        backend.pumpEvents();
        EXPECT_EQ(platform::mouseState().x, c.pageX);
        EXPECT_EQ(platform::mouseState().y, c.pageY);
    }
}

TEST_F(SdlBackendTest, ButtonPressesMoveThePointerAndCountPerButton) {
    SDL_SetWindowSize(backend.window(), 640, 480);
    for (Uint8 button : {Uint8{SDL_BUTTON_LEFT}, Uint8{SDL_BUTTON_LEFT}, Uint8{SDL_BUTTON_RIGHT},
                         Uint8{SDL_BUTTON_MIDDLE}}) {
        SDL_Event e = ofType(SDL_MOUSEBUTTONDOWN);
        e.button.button = button;
        e.button.state = SDL_PRESSED;
        e.button.x = 100;
        e.button.y = 240;
        push(e);
    }
    backend.pumpEvents();
    int ascii = 0, scan = 0, left = 0, right = 0;
    platform::pollInput(ascii, scan, left, right);
    EXPECT_EQ(left, 2);
    EXPECT_EQ(right, 1);
    EXPECT_EQ(platform::mouseState().x, 100);
    EXPECT_EQ(platform::mouseState().y, 175);
}

TEST_F(SdlBackendTest, ClosingTheWindowRaisesQuitFromPollsAndWaits) {
    push(ofType(SDL_QUIT));
    EXPECT_THROW(backend.pumpEvents(), platform::QuitRequested);

    // Closing the window brings a close event and a quit event; the program
    // hears of it once.
    SDL_Event close = ofType(SDL_WINDOWEVENT);
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    push(close);
    push(ofType(SDL_QUIT));
    // (A machine behind the wall clock, as on a busy computer, ends its
    // steps at once and takes the events when it has caught up.)
    bool heard = false;
    for (int pass = 0; pass < 5000 && !heard; ++pass) {
        try {
            backend.waitUntil(backend.nowMicros() + platform::PassMicros);
        } catch (const platform::QuitRequested&) {
            heard = true;
        }
    }
    EXPECT_TRUE(heard);
    EXPECT_NO_THROW(backend.pumpEvents());

    // A close during a long wait ends it early.
    const auto begin = std::chrono::steady_clock::now();
    std::thread closer([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    });
    EXPECT_THROW(backend.waitUntil(backend.nowMicros() + 20'000'000), platform::QuitRequested);
    closer.join();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(10));
}

TEST_F(SdlBackendTest, PassesSleepAboutFourMilliseconds) {
    const int64_t start = backend.nowMicros();
    backend.waitUntil(start + platform::PassMicros);
    EXPECT_GE(backend.nowMicros() - start, 3500);

    const int64_t before = backend.nowMicros();
    for (int i = 0; i < 10; ++i) {
        int ascii = 0, scan = 0, left = 0, right = 0;
        platform::pollInput(ascii, scan, left, right);
    }
    EXPECT_GE(backend.nowMicros() - before, 35000);

    const int64_t waitFrom = backend.nowMicros();
    backend.waitUntil(waitFrom + 30000);
    EXPECT_GE(backend.nowMicros(), waitFrom + 30000);
}

TEST_F(SdlBackendTest, PresentsOnlyWhenThePictureChangedAtMostOncePerFrame) {
    platform::setGraphicsMode();
    backend.frameSync();
    // The window's own first events (shown, exposed) come in the next steps
    // (later on a loaded machine); then, with nothing changed, no present.
    uint64_t settled = backend.presentCount();
    bool still = false;
    for (int i = 0; i < 30 && !still; ++i) {
        backend.waitUntil(backend.nowMicros() + 60000);
        still = backend.presentCount() == settled;
        settled = backend.presentCount();
    }
    EXPECT_TRUE(still) << "nothing changed";

    platform::touchScreen();
    backend.waitUntil(backend.nowMicros() + 60000);
    EXPECT_EQ(backend.presentCount(), settled + 1);

    // A change on every pass: one present per display frame at most.
    const uint64_t before = backend.presentCount();
    const int64_t from = backend.nowMicros();
    while (backend.nowMicros() - from < 200000) {
        platform::touchScreen();
        int ascii = 0, scan = 0, left = 0, right = 0;
        platform::pollInput(ascii, scan, left, right);
    }
    const int64_t elapsed = backend.nowMicros() - from;
    const uint64_t presented = backend.presentCount() - before;
    EXPECT_GE(presented, 2u);
    EXPECT_LE(presented, static_cast<uint64_t>(elapsed / backend.frameMicros() + 2));

    // Moving the shown pointer changes the picture too.
    platform::showMouse();
    backend.frameSync();
    const uint64_t shown = backend.presentCount();
    platform::mouseMovedTo(10, 10);
    backend.frameSync();
    EXPECT_EQ(backend.presentCount(), shown + 1);
}

TEST_F(SdlBackendTest, PointerIsCompositedWithoutTouchingThePage) {
    platform::setGraphicsMode();
    platform::drawBox(0, 0, 639, 349, 4, true);
    platform::showMouse();
    platform::mouseMovedTo(636, 346);   // the arrow runs off the page's corner
    const std::vector<uint8_t> page(platform::pagePixels(0),
                                    platform::pagePixels(0) + 640 * 350);
    backend.presentNow();
    EXPECT_TRUE(std::equal(page.begin(), page.end(), platform::pagePixels(0)));
}

TEST(PointerShape, ArrowHasItsTipAtThePositionAndClipsAtThePageEdge) {
    std::vector<uint8_t> rgb(640 * 350 * 3, 100);
    auto at = [&](int x, int y) { return rgb[(y * 640 + x) * 3]; };
    platform::sdl::drawPointer(rgb, 200, 100);
    EXPECT_EQ(at(200, 100), 0);     // the tip: outline
    EXPECT_EQ(at(199, 100), 100);   // nothing left of or above the tip
    EXPECT_EQ(at(200, 99), 100);
    EXPECT_EQ(at(202, 108), 255);   // the fill
    EXPECT_EQ(at(210, 100), 100);   // beside the arrow's slope
    int touched = 0;
    for (int y = 100; y < 100 + platform::sdl::PointerHeight; ++y)
        for (int x = 200; x < 200 + platform::sdl::PointerWidth; ++x) touched += at(x, y) != 100;
    EXPECT_GT(touched, 60);

    std::vector<uint8_t> corner(640 * 350 * 3, 100);
    platform::sdl::drawPointer(corner, 636, 346);   // must stay inside the picture
    EXPECT_EQ(corner[(346 * 640 + 636) * 3], 0);
    platform::sdl::drawPointer(corner, -5, -5);
}

// The window's pixels get the arrow the RGB picture gets, clipped alike.
TEST(PointerShape, PixelsGetTheSameArrowAsTheRgbPicture) {
    for (const auto& at : {std::pair{200, 100}, std::pair{636, 346}, std::pair{-5, -5}}) {
        SCOPED_TRACE(testing::Message() << at.first << "," << at.second);
        std::vector<uint8_t> rgb(640 * 350 * 3, 100);
        std::vector<uint32_t> pixels(640 * 350, 0xFF646464u);
        platform::sdl::drawPointer(rgb, at.first, at.second);
        platform::sdl::drawPointer(pixels, at.first, at.second);
        int wrong = 0;
        for (size_t i = 0; i < pixels.size(); ++i)
            wrong += pixels[i] != (0xFF000000u | rgb[i * 3] << 16 | rgb[i * 3 + 1] << 8 | rgb[i * 3 + 2]);
        EXPECT_EQ(wrong, 0);
    }
}

// Without a graphics card the page is scaled on the CPU: the window holds
// that picture in the letterbox and black everywhere else, at every size;
// a present of a change (a box, the pointer's move) scales and copies only
// what it reaches, and the window then holds what a whole present shows.
TEST_F(SdlBackendTest, WindowShowsTheScaledPageInsideBlackBars) {
    ASSERT_STREQ(backend.rendererName(), "software");
    platform::setGraphicsMode();
    for (int i = 0; i < 16; ++i) platform::drawBox(i * 40, i * 10, i * 40 + 39, 349, i, true);
    platform::drawBox(0, 0, 639, 0, 15, true);   // a white line along the top edge

    auto expectWindowShowsPage = [&](int w, int h, const std::vector<uint32_t>& page) {
        SDL_Surface* surface = SDL_GetWindowSurface(backend.window());
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        std::vector<uint8_t> shown(static_cast<size_t>(w) * h * 3);
        ASSERT_EQ(SDL_ConvertPixels(w, h, surface->format->format, surface->pixels, surface->pitch,
                                    SDL_PIXELFORMAT_RGB24, shown.data(), w * 3),
                  0)
            << SDL_GetError();
        const platform::sdl::Rect box = platform::sdl::letterbox(w, h);
        platform::sdl::SharpScale scale;
        scale.fit(box.w, box.h);
        std::vector<uint32_t> picture(static_cast<size_t>(box.w) * box.h);
        scale.draw(page, picture.data(), box.w * 4);
        int wrongInside = 0, litBars = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = &shown[(static_cast<size_t>(y) * w + x) * 3];
                const uint32_t got = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
                const bool inside = x >= box.x && x < box.x + box.w && y >= box.y &&
                                    y < box.y + box.h;
                if (!inside) {
                    litBars += got != 0;
                    continue;
                }
                const uint32_t want =
                    picture[static_cast<size_t>(y - box.y) * box.w + (x - box.x)] & 0xFFFFFFu;
                wrongInside += got != want;
            }
        EXPECT_EQ(wrongInside, 0);
        EXPECT_EQ(litBars, 0);
    };

    int step = 0;
    for (const auto& size : {std::pair{1000, 700}, std::pair{700, 1000}, std::pair{1281, 960}}) {
        SCOPED_TRACE(testing::Message() << size.first << "x" << size.second);
        SDL_SetWindowSize(backend.window(), size.first, size.second);
        backend.pumpEvents();
        // Whatever the window held before must not show through the bars.
        SDL_Surface* surface = SDL_GetWindowSurface(backend.window());
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 255, 255));
        backend.presentWhole();
        const int w = surface->w, h = surface->h;
        ASSERT_EQ(w, size.first);
        std::vector<uint32_t> page;
        platform::renderVisiblePixels(page);
        expectWindowShowsPage(w, h, page);

        // A change, then the pointer shown and moved: the presents of those.
        ++step;
        platform::drawBox(100 + 37 * step, 50 + 11 * step, 130 + 37 * step, 52 + 11 * step, step, true);
        backend.presentNow();
        platform::renderVisiblePixels(page);
        expectWindowShowsPage(w, h, page);
        platform::showMouse();
        platform::mouseMovedTo(300 + step, 200 - step);
        backend.presentNow();
        platform::mouseMovedTo(310 + step, 190 - step);
        backend.presentNow();
        platform::renderVisiblePixels(page);
        platform::drawPointer(page, 310 + step, 190 - step);
        expectWindowShowsPage(w, h, page);
        platform::hideMouse();
        backend.presentNow();
    }
}
