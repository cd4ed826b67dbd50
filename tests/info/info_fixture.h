// The information screens run in this process on the headless machine, in
// a folder of their own with the data files, over the game screen.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board/board.h"
#include "platform/charset.h"
#include "host/headless/headless_backend.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "state/state.h"
#include "resources/picture.h"
#include "resources/sprite_sheet.h"
#include "support/run_headless.h"
#include "toolkit/font_file.h"

namespace infotest {

using Page = std::vector<uint8_t>;

class InfoScreen : public testing::Test {
protected:
    void SetUp() override {
        folder.emplace("info");
        dir = folder->path();
    }
    void TearDown() override { folder.reset(); }

    // Runs `body` under `script` on a machine in graphics mode with the
    // game's colour pairs, font and sprite sheet and the game screen on
    // page 0, as a level start leaves it.
    platform::headless::RunResult runScreen(const std::string& scriptText,
                                            const std::function<void()>& body,
                                            double limitSeconds = 120) {
        return testsupport::runInProcess(scriptText, limitSeconds, [&] {
            platform::setGraphicsMode();
            state::RunState& run = state::run;
            platform::resetMouse(run.mouseButtons);
            state::makeColourPairs();
            run.fontStore = toolkit::FontStore{};
            toolkit::loadFont(run.fontStore, "KELPAR", run.fontId, run.fontStatus);
            int result = 0;
            resources::decodePicture("KELPAR.OV2", 0, 0, result);
            resources::cutSpriteSheet(state::sprites);
            board::fillPixelTables();
            body();
            return 0;
        });
    }

    static Page page(int n = 0) {
        const uint8_t* p = platform::pagePixels(n);
        return Page(p, p + platform::ScreenWidth * platform::ScreenHeight);
    }

    // Page 0 of a dump the script wrote.
    static Page dumpedPage(const std::string& file, int n = 0) {
        std::string raw = testsupport::readFile(file);
        const size_t size = size_t(platform::ScreenWidth) * platform::ScreenHeight;
        if (raw.size() < 2 * size) return {};
        return Page(raw.begin() + long(n * size), raw.begin() + long((n + 1) * size));
    }

    // Whether the cells from (row, column) show `text` in fg on bg.
    static testing::AssertionResult cellsShow(const Page& p, int row, int column,
                                              const std::string& text, int fg, int bg) {
        if (p.empty()) return testing::AssertionFailure() << "no page";
        for (size_t i = 0; i < text.size(); ++i)
            for (int r = 0; r < platform::CharHeight; ++r)
                for (int c = 0; c < 8; ++c) {
                    const int x = 8 * (column - 1 + int(i)) + c, y = 14 * (row - 1) + r;
                    const bool ink = platform::characterSet[uint8_t(text[i]) * platform::CharHeight + r] &
                                     (0x80 >> c);
                    if (p[size_t(y * platform::ScreenWidth + x)] != (ink ? fg : bg))
                        return testing::AssertionFailure()
                               << "row " << row << " column " << column + int(i) << " is not '"
                               << text[i] << "' in " << fg << " on " << bg;
                }
        return testing::AssertionSuccess();
    }

    std::optional<testsupport::EnteredDataFolder> folder;
    std::string dir;
};

}  // namespace infotest
