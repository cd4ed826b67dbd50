// KELPAR.SCR, the top-ten table: ten lines of four comma-separated fields,
// each field scrambled with a fixed key.
#pragma once

#include <array>
#include <string>

#include "state/state.h"

namespace scores {

inline constexpr const char* ScoreFileName = "KELPAR.SCR";
extern const std::string scoreKey;   // 7 upper-case letters

// The table itself (state/state.h): rows 1..10 best first, row 11 the
// working row for a new entry.
using state::ScoreTable;
using state::scoreTable;

// The folder KELPAR.SCR lives in; empty (the start) for the current folder.
void setScoreFolder(const std::string& folder);

// At start-up: when KELPAR.SCR is missing, writes ten default rows.  True
// only when the file was really written; an existing file is left alone.
bool createScoreFile();
// Reads the file into rows 1..10 (all 13 rows emptied first).  Rows or
// fields the file lacks get their default texts, so ten rows are always there;
// so does a field that is empty, longer than 12 characters or not printable
// ASCII once unscrambled.  Extra fields and lines are ignored.
void loadScores();
// Writes rows 1..10; the old file is replaced only by a complete new one.
// A field loadScores would refuse is written as its default, so the file
// always reads back as written.  False when the new file could not be
// written (the old one stays).
bool saveScores();

// The steps of writing the table, each of which a disk can fail.  Tests set
// failingSaveStep to have the next saves fail at that step as a full or
// broken disk would (a failed write has written part of the rows).
enum class SaveStep { None, Open, Write, Flush, Sync, Close, Rename };
extern SaveStep failingSaveStep;

void scrambleText(std::string& text, const std::string& key);
void upperCaseAscii(std::string& text);

}  // namespace scores
