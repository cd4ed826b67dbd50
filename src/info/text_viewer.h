// STRINGW: the full-screen viewer of the game's two documents, scrolled
// with the cursor and page keys until Esc.
#pragma once

#include <string>
#include <vector>

namespace info {

constexpr int ViewerRows = 20;
constexpr size_t ViewerLineLength = 71;
constexpr size_t ViewerMaxLines = 176;

// 1: the game directions (KELPAR.OV4); anything else: the catalogue
// (KELPAR.OV5).  `which` comes back as 0.
void viewTextFile(int& which);

// The first line after scrolling by `key` (its ASCII code and scan code)
// from topLine in a document whose last non-empty line is lastLine; 0 when
// the key leaves the viewer, topLine itself when it does nothing.
int scrolledTopLine(int topLine, int lastLine, int keyAscii, int keyScan);

}  // namespace info
