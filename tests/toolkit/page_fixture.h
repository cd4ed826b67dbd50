// Shared by the toolkit tests: a machine in graphics mode, page access by
// pixel and by character cell, and a backend that records every wait.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/charset.h"
#include "platform/machine.h"
#include "platform/screen.h"

namespace toolkittest {

// Time stands still except in waitUntil, which records how long it was asked
// to wait and what page 0 showed at that moment.
class RecordingBackend : public platform::Backend {
public:
    int64_t now = 1000;
    std::vector<int64_t> waits;
    std::vector<std::vector<uint8_t>> pagesAtWait;

    int64_t nowMicros() override { return now; }
    void waitUntil(int64_t untilMicros) override {
        waits.push_back(untilMicros - now);
        const uint8_t* p = platform::pagePixels(0);
        pagesAtWait.emplace_back(p, p + platform::ScreenWidth * platform::ScreenHeight);
        if (untilMicros > now) now = untilMicros;
    }
    void frameSync() override {}
    void queueTone(int, int64_t, int64_t, double) override {}
    platform::WallClock wallClockAtStart() override { return {}; }
    bool mouseInstalled() override { return true; }
};

class PageTest : public testing::Test {
protected:
    void SetUp() override {
        platform::setBackend(nullptr);
        platform::resetMachine();
        platform::setGraphicsMode();
    }
    void TearDown() override { platform::setBackend(nullptr); }

    static uint8_t& pixel(int x, int y, int page = 0) {
        return platform::pagePixels(page)[y * platform::ScreenWidth + x];
    }
    static void fillPage(uint8_t colour, int page = 0) {
        uint8_t* p = platform::pagePixels(page);
        std::fill(p, p + platform::ScreenWidth * platform::ScreenHeight, colour);
    }
    static std::vector<uint8_t> copyOfPage(int page = 0) {
        const uint8_t* p = platform::pagePixels(page);
        return {p, p + platform::ScreenWidth * platform::ScreenHeight};
    }

    // Whether the cell (row, column), numbered from 1, shows character `code`
    // in fg on bg on page 0 (or the given page image).
    static testing::AssertionResult textCellShows(int row, int column, unsigned char code, int fg,
                                                  int bg, const std::vector<uint8_t>* page = nullptr) {
        const uint8_t* p = page ? page->data() : platform::pagePixels(0);
        for (int r = 0; r < platform::CharHeight; ++r) {
            for (int c = 0; c < 8; ++c) {
                int x = 8 * (column - 1) + c, y = 14 * (row - 1) + r;
                bool ink = platform::characterSet[code * platform::CharHeight + r] & (0x80 >> c);
                int want = ink ? fg : bg, got = p[y * platform::ScreenWidth + x];
                if (got != want)
                    return testing::AssertionFailure()
                           << "cell (" << row << ", " << column << ") should show " << int(code) << " in "
                           << fg << " on " << bg << ": pixel (" << x << ", " << y << ") is " << got;
            }
        }
        return testing::AssertionSuccess();
    }

    // Whether every pixel of the cells rows r1..r2, columns c1..c2 has `colour`.
    static testing::AssertionResult cellsAre(int r1, int c1, int r2, int c2, int colour,
                                             const std::vector<uint8_t>* page = nullptr) {
        const uint8_t* p = page ? page->data() : platform::pagePixels(0);
        for (int y = 14 * (r1 - 1); y < 14 * r2; ++y)
            for (int x = 8 * (c1 - 1); x < 8 * c2; ++x)
                if (p[y * platform::ScreenWidth + x] != colour)
                    return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                                       << int(p[y * platform::ScreenWidth + x])
                                                       << ", not " << colour;
        return testing::AssertionSuccess();
    }
};

}  // namespace toolkittest
