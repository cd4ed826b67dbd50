// KELPAR.SCR, the top-ten table: ten lines of four comma-separated fields,
// each field scrambled with a fixed key.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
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
// only when the file was really written; an existing file is left alone,
// also one that cannot be read.
bool createScoreFile();
// Reads the file into rows 1..10 (all 13 rows emptied first).  Rows or
// fields the file lacks get their default texts, so ten rows are always there;
// so does a field that is empty or not printable ASCII once unscrambled.  A
// carriage return, a line feed or both end a row; a field longer than
// LongestField is cut there.  Extra fields and lines are ignored.  False
// when the file is there but cannot be read (no rights, an I/O error, no
// regular file): the rows are the defaults, and the first time in a run a
// line on standard error says that the table is left as it is.
bool loadScores();
// Writes rows 1..10; the old file is replaced only by a complete new one,
// and never when it cannot be read.  A field loadScores would refuse is
// written as its default, so the file always reads back as written.  False
// (and a line on standard error) when the new file could not be written;
// the old one stays.
bool saveScores();
// A new entry: under the table's lock the file is read again, `addEntry`
// puts the entry into the rows just read, and the table is saved, so that
// games ending together each keep their entry.  False when the entry could
// not be kept (the table cannot be read or written).
bool saveNewEntry(const std::function<void()>& addEntry);

// The widest field a row can hold.
inline constexpr size_t LongestField = 12;

void scrambleText(std::string& text, const std::string& key);
void upperCaseAscii(std::string& text);

}  // namespace scores
