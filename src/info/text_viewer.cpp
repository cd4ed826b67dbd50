#include "info/text_viewer.h"

#include <algorithm>

#include "platform/input.h"
#include "platform/screen.h"
#include "platform/text_lines.h"
#include "toolkit/cell_text.h"
#include "toolkit/window.h"

namespace info {

namespace {

using namespace platform::bios;

// Ctrl with the letters of the old editors' page and line keys.
constexpr int CtrlR = ctrlLetter('R'), CtrlC = ctrlLetter('C'), CtrlE = ctrlLetter('E'),
              CtrlX = ctrlLetter('X');

// The window's rows show lines topLine.. from cell row 3, column 5, each
// row repainted in full: headings ("#") yellow without their mark, "&"
// lines and lines past the end blank, the others white.
void showPage(const std::vector<std::string>& lines, int topLine, int lastLine) {
    for (int r = 1; r <= ViewerRows; ++r) {
        const int n = topLine + r - 1;
        std::string text;
        int colour = 15;
        // An empty document still has lastLine 1, so the size test is what keeps the index below
        // inside the vector.
        if (n <= lastLine && size_t(n) <= lines.size()) {
            text = lines[size_t(n - 1)];
            if (!text.empty() && text[0] == '#') {
                text.erase(0, 1);
                colour = 14;
            } else if (!text.empty() && text[0] == '&') {
                text.clear();
            }
        }
        // Padding to full width wipes what the previous page left in this row.
        text.resize(ViewerLineLength, ' ');
        toolkit::printTextAtCell(text, r + 2, 5, colour, 1);
    }
}

}  // namespace

int scrolledTopLine(int topLine, int lastLine, int keyAscii, int keyScan) {
    if (keyAscii == AsciiEscape) return 0;
    if (keyScan == ScanPageUp || keyAscii == CtrlR) return std::max(topLine - 20, 1);
    if (keyScan == ScanPageDown || keyAscii == CtrlC) {
        int top = topLine + 20;
        if (top > lastLine - 20) top = lastLine - 19;
        return std::max(top, 1);
    }
    if ((keyScan == ScanUp || keyAscii == CtrlE) && topLine > 1) return topLine - 1;
    if ((keyScan == ScanDown || keyAscii == CtrlX) && topLine + 19 < lastLine) return topLine + 1;
    return topLine;
}

void viewTextFile(int& which) {
    const bool directions = which == 1;
    platform::drawBox(0, 0, platform::ScreenWidth - 1, platform::ScreenHeight - 1, 9, true);
    platform::drawBox(6, 4, 632, 344, 1, true);
    platform::drawBox(7, 5, 631, 343, 0, false);
    toolkit::printTextAtCell("ARROW KEYS/PGUP/PGDWN TO SCROLL       <ESC> TO EXIT", 24, 14, 14, 1);

    // The whole document at once; a longer one shows its first lines.
    std::vector<std::string> lines;
    platform::readTextLines(directions ? "KELPAR.OV4" : "KELPAR.OV5", ViewerMaxLines,
                            ViewerLineLength, lines);
    int lastLine = int(lines.size());
    while (lastLine > 1 && lines[size_t(lastLine - 1)].empty()) --lastLine;
    lastLine = std::max(lastLine, 1);

    int top = 3, left = 4, bottom = 22, right = 77, frameStyle = 1, frameFg = 15, frameBg = 1;
    int explode = 0, shadow = 0, shadowA = 0, shadowB = 0, titleColour = 14;
    std::string title =
        directions ? " KELPAR GAME DIRECTIONS " : " VANTOR SOFTWARE LOGIC STRATEGY GAMES ";
    toolkit::drawWindow(top, left, bottom, right, frameStyle, frameFg, frameBg, explode, shadow,
                        shadowA, shadowB, titleColour, title);

    // The machine knows a document is read, so that a host may turn a pad's
    // up and down into the scrolling keys.
    const platform::InputUse useBefore = platform::inputUse();
    platform::setInputUse(platform::InputUse::Document);
    int topLine = 1;
    for (;;) {
        showPage(lines, topLine, lastLine);
        int keyAscii = 0, keyScan = 0, leftPresses = 0, rightPresses = 0;
        do {
            platform::pollInput(keyAscii, keyScan, leftPresses, rightPresses);
        } while (keyAscii == 0 && keyScan == 0);
        const int next = scrolledTopLine(topLine, lastLine, keyAscii, keyScan);
        if (next == 0) break;
        topLine = next;
    }
    platform::setInputUse(useBefore);
    which = 0;
}

}  // namespace info
