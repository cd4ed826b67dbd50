#include "toolkit/window.h"

#include <algorithm>

#include "platform/backend.h"
#include "platform/screen.h"
#include "toolkit/cell_text.h"

namespace toolkit {

namespace {

// Kept between the steps of one drawWindow call.
struct WindowState {
    int top = 0, left = 0, bottom = 0, right = 0;   // the current rectangle
    std::string topLine, middleLine, bottomLine;
    int32_t delay = 0;
    bool titleFlag = false;   // the title is drawn over in its own colour
};
WindowState win;

struct FrameChars {
    unsigned char topLeft, topRun, topRight, side, bottomLeft, bottomRun, bottomRight;
};

// Styles 0..4: blanks, single, double, double sides with single top and
// bottom, single sides with double top and bottom.
constexpr FrameChars frameStyles[5] = {
    {32, 32, 32, 32, 32, 32, 32},
    {218, 196, 191, 179, 192, 196, 217},
    {201, 205, 187, 186, 200, 205, 188},
    {214, 196, 183, 186, 211, 196, 189},
    {213, 205, 184, 179, 212, 205, 190},
};

constexpr int ShadeCharacter = 176;

std::string line(unsigned char first, unsigned char run, unsigned char last, int runLength) {
    std::string s(1, char(first));
    s.append(size_t(std::max(runLength, 0)), char(run));
    s.push_back(char(last));
    return s;
}

void drawAtCurrentRectangle(int frameStyle, int frameFg, int frameBg, int shadow, int shadowA,
                            int shadowB, int titleColour, const std::string& title) {
    const int T = win.top, L = win.left, B = win.bottom, R = win.right;
    const FrameChars& f = frameStyles[frameStyle];
    const int run = R - L + 1;
    win.topLine = line(f.topLeft, f.topRun, f.topRight, run);
    win.middleLine = line(f.side, ' ', f.side, run);
    win.bottomLine = line(f.bottomLeft, f.bottomRun, f.bottomRight, run);

    if (!title.empty() && title.size() + 5 <= win.topLine.size()) {
        win.topLine.replace(1, title.size() + 2, "[" + title + "]");
        if (titleColour != -1) win.titleFlag = true;
    }

    printTextAtCell(win.topLine, T - 1, L - 1, frameFg, frameBg);
    if (win.titleFlag) {
        int fg = titleColour, bg = frameBg;
        if (titleColour >= 33) splitColourPair(titleColour, fg, bg);
        printTextAtCell(title, T - 1, L + 1, fg, bg);
    }
    for (int r = T; r <= B; ++r) printTextAtCell(win.middleLine, r, L - 1, frameFg, frameBg);
    printTextAtCell(win.bottomLine, B + 1, L - 1, frameFg, frameBg);

    if (shadow == 0) return;
    if (shadow == -3) {
        recolourCells(T, R + 2, B + 2, R + 3, shadowA, shadowB, 8, 0);
        recolourCells(B + 2, L + 1, B + 2, R + 2, shadowA, shadowB, 8, 0);
    } else if (shadow == -2) {
        recolourCells(T, L - 3, B + 1, L - 2, shadowA, shadowB, 8, 0);
        recolourCells(B + 2, L - 3, B + 2, R - 1, shadowA, shadowB, 8, 0);
    } else {
        // A shadow of characters: solid black for -1 (and for the other
        // negative values), shade characters in shadowA on shadowB for a
        // positive one; a value from 128 to 255 is the character itself.
        const char shade = char(shadow > 127 && shadow <= 255 ? shadow : ShadeCharacter);
        const int fg = shadow > 0 ? shadowA : 0, bg = shadow > 0 ? shadowB : 0;
        const std::string pair(2, shade);
        for (int r = T; r <= B + 1; ++r) printTextAtCell(pair, r, L - 3, fg, bg);
        printTextAtCell(std::string(size_t(std::max(R - L + 3, 0)), shade), B + 2, L - 3, fg, bg);
    }
}

}  // namespace

void drawWindow(int& top, int& left, int& bottom, int& right, int& frameStyle, int& frameFg,
                int& frameBg, int& explode, int& shadow, int& shadowA, int& shadowB,
                int& titleColour, std::string& title) {
    win.titleFlag = false;
    if (frameStyle < 0 || frameStyle > 4) frameStyle = 0;
    auto draw = [&] {
        drawAtCurrentRectangle(frameStyle, frameFg, frameBg, shadow, shadowA, shadowB, titleColour, title);
    };

    // Cells beyond +-1000 are far off the page whichever way they lie; keeping
    // the interior within that range changes nothing that can be seen and
    // keeps the arithmetic and the line lengths small.
    auto bound = [](int v) { return std::clamp(v, -1000, 1000); };
    const int T = bound(top), L = bound(left), B = bound(bottom), R = bound(right);

    if (explode == 0) {
        win.top = T, win.left = L, win.bottom = B, win.right = R;
        draw();
    } else {
        win.delay = explode > 0 ? explode : 0;
        const int h = (R - L + 1) / 2, v = (B - T + 1) / 2;
        win.left = L + h, win.right = R - h;
        win.top = T + v, win.bottom = B - v;
        auto atInterior = [&] { return win.top == T && win.left == L && win.bottom == B && win.right == R; };
        for (;;) {
            const int oldTop = win.top, oldLeft = win.left, oldBottom = win.bottom, oldRight = win.right;
            if (win.left > L) win.left = std::max(win.left - 3, L);
            if (win.right < R) win.right = std::min(win.right + 3, R);
            if (win.top > T) --win.top;
            if (win.bottom < B) ++win.bottom;
            // An interior given inside out (left > right + 1 or top > bottom
            // + 1) is never reached by growing; it is then drawn as given.
            if (win.top == oldTop && win.left == oldLeft && win.bottom == oldBottom && win.right == oldRight &&
                !atInterior())
                win.top = T, win.left = L, win.bottom = B, win.right = R;
            draw();
            waitScanLines(win.delay);
            if (atInterior()) break;
        }
    }

    title.clear();
    shadow = 0;
    explode = 0;
}

void splitColourPair(int attribute, int& fg, int& bg) {
    fg = attribute % 16;
    bg = attribute / 16;
    if (platform::screen().blinkMode && (bg & 8)) {
        bg &= ~8;
        fg += 16;
    }
}

void recolourPixels(int x1, int y1, int x2, int y2, int setA, int setB, int newA, int newB) {
    x1 = std::max(x1, 0), y1 = std::max(y1, 0);
    x2 = std::min(x2, platform::ScreenWidth - 1), y2 = std::min(y2, platform::ScreenHeight - 1);
    const uint8_t colourA = uint8_t(newA & 15), colourB = uint8_t(newB & 15);
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            uint8_t& pixel = platform::drawPagePixel(x, y);
            const int bit = 1 << (pixel & 15);
            if (setB & bit)
                pixel = colourB;
            else if (setA & bit)
                pixel = colourA;
        }
    }
    platform::touchScreen();
}

void recolourCells(int row1, int col1, int row2, int col2, int setA, int setB, int newA, int newB) {
    // Keep the pixel arithmetic far from overflow; the page clips the rest.
    auto bound = [](int v) { return std::clamp(v, -1000, 1000); };
    row1 = bound(row1), col1 = bound(col1), row2 = bound(row2), col2 = bound(col2);
    recolourPixels(platform::CellWidth * (col1 - 1), platform::CellHeight * (row1 - 1),
                   platform::CellWidth * col2 - 1, platform::CellHeight * row2 - 1, setA, setB, newA, newB);
}

void waitScanLines(int32_t n) {
    if (n <= 0) return;
    // The 640 x 350 mode draws 21 850 scan lines a second.
    constexpr int64_t LinesPerSecond = 21850;
    const int64_t micros = (int64_t(n) * 1000000 + LinesPerSecond / 2) / LinesPerSecond;
    platform::Backend& b = platform::backend();
    b.waitUntil(b.nowMicros() + micros);
}

}  // namespace toolkit
