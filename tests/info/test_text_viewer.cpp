// The document viewer: what its rows show and how its keys scroll.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "info/info_fixture.h"
#include "info/text_viewer.h"

namespace {

using infotest::Page;

TEST(ViewerKeys, ScrollAsTheKeyTableSays) {
    // These are scan codes, which come with ascii 0. The Ctrl twins are told by their ascii code:
    // 3 pages down, 18 pages up, 5 goes a line up and 24 a line down. The value 18 is also the
    // scan code that comes with ascii 5, so mixing up the two arguments would scroll the wrong
    // way.
    constexpr int PgUp = 73, PgDn = 81, Up = 72, Down = 80;
    struct Case {
        int top, last, ascii, scan, next;
    } const cases[] = {
        // 100 lines: PgDn 1, 21, 41, 61, 81 and no further; Down stops at 81.
        {1, 100, 0, PgDn, 21},    {61, 100, 0, PgDn, 81},  {81, 100, 0, PgDn, 81},
        {81, 100, 0, Down, 81},   {80, 100, 0, Down, 81},  {81, 100, 0, PgUp, 61},
        {11, 100, 0, PgUp, 1},    {1, 100, 0, Up, 1},      {2, 100, 0, Up, 1},
        // 10 lines: nothing to scroll.
        {1, 10, 0, PgDn, 1},      {1, 10, 0, Down, 1},
        // The Ctrl-letter twins of the four keys.
        {1, 100, 3, 46, 21},      {21, 100, 18, 19, 1},    {5, 100, 5, 18, 4},
        {5, 100, 24, 45, 6},
        // Esc leaves; other keys do nothing.
        {41, 100, 27, 1, 0},      {41, 100, 13, 28, 41},   {41, 100, 0, 59, 41},
    };
    // The window holds 20 lines, so the last top line is 100 - 20 + 1 = 81, and paging up from 11
    // stops at 1. A result of 0 is no line number but the sign to leave.
    for (const Case& c : cases)
        EXPECT_EQ(info::scrolledTopLine(c.top, c.last, c.ascii, c.scan), c.next)
            << "top " << c.top << " last " << c.last << " key " << c.ascii << "/" << c.scan;
}

class Viewer : public infotest::InfoScreen {
protected:
    static void writeDocument(const std::string& name, const std::vector<std::string>& lines) {
        std::ofstream out(name, std::ios::binary);
        for (const std::string& line : lines) out << line << "\r\n";
    }
    // Resizing fills short text with spaces and cuts long text. Checking the full width this way
    // also catches remains of other text to the right of a short line.
    static std::string padded(std::string text) {
        text.resize(info::ViewerLineLength, ' ');
        return text;
    }
};

TEST_F(Viewer, ShowsHeadingsBlankAmpersandLinesAndCutsLongLines) {
    const std::string longLine(90, 'x');
    std::vector<std::string> lines = {"#HOW TO PLAY", "Click a tile.", "&hidden", "",
                                      longLine + "TAIL", "last"};
    // Without the empty tail the document has six lines. If the tail counted, it would still fit
    // the window's 20 rows, and a longer one would make PgDn scroll.
    for (int i = 0; i < 6; ++i) lines.push_back("");   // empty lines at the end do not count
    writeDocument("KELPAR.OV4", lines);
    // The viewer takes this by reference: 1 picks KELPAR.OV4, and it is back at 0 once Esc has
    // closed the window.
    int which = 1;
    auto result = runScreen("at 0.1 dump a.raw\nat 0.2 key 0 81\nat 0.3 dump b.raw\nat 0.4 key 27 1\n",
                            [&] { info::viewTextFile(which); });
    EXPECT_FALSE(result.limitReached);
    EXPECT_EQ(which, 0);

    const Page a = dumpedPage("a.raw");
    EXPECT_TRUE(cellsShow(a, 24, 14, "ARROW KEYS/PGUP/PGDWN TO SCROLL       <ESC> TO EXIT", 14, 1));
    EXPECT_TRUE(cellsShow(a, 2, 5, " KELPAR GAME DIRECTIONS ", 14, 1));
    // The # is not shown; it turns the line into a heading in yellow (14) instead of white (15).
    EXPECT_TRUE(cellsShow(a, 3, 5, padded("HOW TO PLAY"), 14, 1));
    EXPECT_TRUE(cellsShow(a, 4, 5, padded("Click a tile."), 15, 1));
    EXPECT_TRUE(cellsShow(a, 5, 5, padded(""), 15, 1));
    EXPECT_TRUE(cellsShow(a, 6, 5, padded(""), 15, 1));
    // Of the 94 characters 71 fit, so neither the last x's nor TAIL appear, and the rest does not
    // wrap to the next row.
    EXPECT_TRUE(cellsShow(a, 7, 5, std::string(71, 'x'), 15, 1));
    EXPECT_TRUE(cellsShow(a, 8, 5, padded("last"), 15, 1));
    for (int row = 9; row <= 22; ++row) EXPECT_TRUE(cellsShow(a, row, 5, padded(""), 15, 1)) << row;
    // The background around the window.
    EXPECT_EQ(a[0], 9);
    EXPECT_EQ(a[10 * 640 + 10], 1);
    EXPECT_EQ(a[5 * 640 + 300], 0);

    // Six lines do not scroll: the page after PgDn is the same.
    EXPECT_EQ(dumpedPage("b.raw"), a);
}

TEST_F(Viewer, ScrollsALongDocumentAndKeepsItsFirst176Lines) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 200; ++i) lines.push_back("line " + std::to_string(i));
    writeDocument("KELPAR.OV5", lines);
    std::string script;
    for (int i = 0; i < 9; ++i) script += "at " + std::to_string(0.1 + 0.1 * i) + " key 0 81\n";
    script += "at 1.5 dump end.raw\nat 1.6 key 0 80\nat 1.7 dump down.raw\n";
    // PgUp goes from 157 to 137 and Up to 136, the line expected at the top of the last dump.
    script += "at 1.8 key 0 73\nat 1.9 key 0 72\nat 2 dump back.raw\nat 2.1 key 27 1\n";
    int which = 2;
    runScreen(script, [&] { info::viewTextFile(which); });
    EXPECT_EQ(which, 0);

    const Page end = dumpedPage("end.raw");
    EXPECT_TRUE(cellsShow(end, 2, 5, " VANTOR SOFTWARE LOGIC STRATEGY GAMES ", 14, 1));
    EXPECT_TRUE(cellsShow(end, 3, 5, padded("line 157"), 15, 1));
    EXPECT_TRUE(cellsShow(end, 22, 5, padded("line 176"), 15, 1));
    EXPECT_EQ(dumpedPage("down.raw"), end);   // Down stops at the end
    const Page back = dumpedPage("back.raw");
    EXPECT_TRUE(cellsShow(back, 3, 5, padded("line 136"), 15, 1));
}

}  // namespace
