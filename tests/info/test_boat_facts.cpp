// The boat fact before every level.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "info/boat_facts.h"
#include "info/info_fixture.h"
#include "state/state.h"

namespace {

using infotest::Page;
using state::game;
using state::run;

// Fixture that gives each test fresh global run and game state and a known order of facts. Tests
// change that state before runScreen, which leaves fields such as factIndex, bonusRound and
// soundOff as they were set.
class BoatFacts : public infotest::InfoScreen {
protected:
    // The state is global and would otherwise carry over from the test before. Slot 0 of factOrder
    // is not filled, as facts count from 1. Since 7 and 33 share no factor, the formula hits each
    // fact once: slots 1, 2 and 6 get facts 1, 8 and 3.
    void SetUp() override {
        InfoScreen::SetUp();
        run = state::RunState{};
        game = state::GameState{};
        // Some order of the 33 facts, as start-up shuffles them.
        for (int i = 1; i <= info::FactCount; ++i) run.factOrder[size_t(i)] = (i - 1) * 7 % 33 + 1;
    }

    // The fact lines as the window shows them: pixel rows of the four lines.
    static Page factRows(const Page& p) {
        Page rows;
        for (int y = 94; y < 94 + 4 * 13; ++y)
            rows.insert(rows.end(), p.begin() + y * 640 + 263, p.begin() + y * 640 + 263 + 320);
        return rows;
    }
};

TEST_F(BoatFacts, EveryFactOnceIn33StartsThenTheSameOrderAgain) {
    std::string script;
    // One click a second, from 1 s to 70 s, ends one window each; the last comes well within the
    // 120 s limit of runScreen.
    for (int i = 0; i < 70; ++i) script += "at " + std::to_string(1 + i) + " click 300 200\n";
    std::vector<int> shown;
    auto result = runScreen(script, [&] {
        for (int i = 0; i < 70; ++i) {
            info::showBoatFacts();
            // After the call factIndex still points at the fact just shown.
            shown.push_back(run.factOrder[size_t(run.factIndex)]);
            // Round 41 lies inside the second pass, so a count that went back to the start here
            // would break the comparison with the fact 33 places earlier.
            if (i == 40) game = state::GameState{};   // a new game keeps the count
        }
    });
    EXPECT_FALSE(result.limitReached);
    ASSERT_EQ(shown.size(), 70u);
    // A set drops duplicates, so 33 entries from 33 starts mean that no fact came twice.
    EXPECT_EQ(std::set<int>(shown.begin(), shown.begin() + 33).size(), 33u);
    for (size_t i = 33; i < shown.size(); ++i) EXPECT_EQ(shown[i], shown[i - 33]) << i;
}

TEST_F(BoatFacts, WaitsForANewKeyOrClickAndRestoresTheScreen) {
    struct Case {
        const char* name;
        std::string input;   // what ends the wait, at 2 s
    } const cases[] = {
        {"left button", "at 2 click 300 200\n"},
        {"right button", "at 2 click 300 200 right\n"},
        {"character key", "at 2 key 13 28\n"},
        {"scan code alone", "at 2 key 0 59\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page before, during, after;
        // A key and a click given before the window are drained first.
        auto result = runScreen("at 0 key 32 57\nat 0 click 100 100\nat 1 dump during.raw\n" + c.input,
                                [&] {
                                    // Both pages are taken right around the call, so the drawing
                                    // that runScreen does beforehand is not part of the
                                    // comparison.
                                    before = page(0);
                                    info::showBoatFacts();
                                    after = page(0);
                                });
        EXPECT_FALSE(result.limitReached);
        // An end before 2 s would mean that the input given at 0 s had closed the window; the
        // upper bound leaves 0.4 s for closing it.
        EXPECT_GE(result.endMicros, 2'000'000);
        EXPECT_LT(result.endMicros, 2'400'000);
        EXPECT_EQ(after, before);
        during = dumpedPage("during.raw");
        EXPECT_NE(during, before);
        EXPECT_TRUE(cellsShow(during, 6, 33, " BOAT FACTS ", 0, 7));
    }
}

TEST_F(BoatFacts, ShowsTheFactLinesThePromptAndTheTones) {
    // A facts file of our own: fact k reads "fact k line i".
    {
        // Binary mode keeps the line ends as written, and the block closes the stream so that all
        // 132 lines are on disk before the window reads them.
        std::ofstream out(info::FactsFileName, std::ios::binary);
        for (int k = 1; k <= 33; ++k)
            for (int i = 1; i <= 4; ++i) out << "fact " << k << " line " << i << "\r\n";
    }
    for (int bonusRound : {0, 1}) {
        // Without this the second round would show the fact in slot 2, while the check below
        // expects slot 1.
        run.factIndex = 0;
        game.bonusRound = bonusRound;
        auto result = runScreen("at 1 dump facts.raw\nat 2 click 300 200\n", [] { info::showBoatFacts(); });
        const Page p = dumpedPage("facts.raw");
        const int fact = run.factOrder[1];
        for (int i = 0; i < 4; ++i) {
            const std::string text = "fact " + std::to_string(fact) + " line " + std::to_string(i + 1);
            // printTextAtPixel at (263, 94 + 13 i): 8-pixel cells from there.
            for (size_t ch = 0; ch < text.size(); ++ch)
                for (int r = 0; r < 14; ++r)
                    for (int b = 0; b < 8; ++b) {
                        // A character is 14 bytes, one for each row, with the leftmost pixel in
                        // the top bit.
                        const bool ink = platform::characterSet[uint8_t(text[ch]) * 14 + r] & (0x80 >> b);
                        // Characters are 14 rows high but lines only 13 apart, so the last row of
                        // one line is the first of the next: row 107 is checked for both. The test
                        // holds only as long as the characters used agree there.
                        ASSERT_EQ(p[size_t((94 + 13 * i + r) * 640 + 263 + 8 * int(ch) + b)], ink ? 9 : 1)
                            << text;
                    }
        }
        // The prompt in red (and the bonus line in yellow) at scale 2.
        int red = 0, yellow = 0;
        for (int y = 150; y < 215; ++y)
            for (int x = 250; x < 600; ++x) {
                red += p[size_t(y * 640 + x)] == 4;
                yellow += p[size_t(y * 640 + x)] == 14;
            }
        EXPECT_GT(red, 300);
        // This checks both ways: the bonus line has to show in a bonus round and be absent
        // otherwise.
        EXPECT_EQ(yellow > 300, bonusRound == 1);
        // Thirteen rising tones before the wait.
        ASSERT_GE(result.tones.size(), 13u);
        // The tones run from 100 to 400 in steps of 25.
        for (int k = 0; k < 13; ++k) EXPECT_EQ(result.tones[size_t(k)].frequency, 100 + 25 * k);
    }
    run.soundOff = 1;
    auto quiet = runScreen("at 2 click 300 200\n", [] { info::showBoatFacts(); });
    EXPECT_TRUE(quiet.tones.empty());
}

TEST_F(BoatFacts, AShortFactsFileShowsBlankLines) {
    { std::ofstream(info::FactsFileName, std::ios::binary) << "only one line\r\n"; }
    for (int i = 1; i <= info::FactCount; ++i) run.factOrder[size_t(i)] = 33;
    auto result = runScreen("at 1 dump facts.raw\nat 2 click 300 200\n", [] { info::showBoatFacts(); });
    EXPECT_FALSE(result.limitReached);
    const Page rows = factRows(dumpedPage("facts.raw"));
    // One colour throughout means that no text was drawn, not even the line that the file does
    // have.
    for (uint8_t a : rows) ASSERT_EQ(a, 1);
}

TEST_F(BoatFacts, AnEndingSquareLevelAddsANoteForThreeSeconds) {
    game.endSquareState = state::EndSquareState::ToReach;
    Page before, after;
    // The click at 1 s closes the fact and brings up the note, which the dump at 2 s catches. The
    // click and key at 2.5 s and 2.6 s must not shorten it: the end is due near 1 + 3 + 5 / 18.2 =
    // 4.27 s, and a note cut short would end before 3.9 s.
    auto result = runScreen("at 1 click 300 200\nat 2 dump note.raw\nat 2.5 click 300 200\nat 2.6 key 13 28\n",
                            [&] {
                                before = page(0);
                                info::showBoatFacts();
                                after = page(0);
                            });
    EXPECT_FALSE(result.limitReached);
    // Three seconds after the click, then five ticks.
    EXPECT_GE(result.endMicros, 3'900'000);
    EXPECT_LT(result.endMicros, 4'400'000);
    EXPECT_EQ(after, before);
    const Page note = dumpedPage("note.raw");
    EXPECT_TRUE(cellsShow(note, 6, 33, " NOTE... ", 4, 7));
    // The ending square's picture under the text.
    std::copy(note.begin(), note.end(), platform::pagePixels(0));
    platform::SpriteBlock shown;
    // captureBlock takes only coordinates and reads the machine's screen, which is why the dumped
    // page was copied back there. The result is compared with the sprite that runScreen cut from
    // the sheet.
    platform::captureBlock(394, 182, 394 + 39, 182 + 30, shown);
    EXPECT_EQ(shown.words, state::sprites.tileEndSquare.words);
    EXPECT_EQ(result.tones.back().frequency, 500);
}

}  // namespace
