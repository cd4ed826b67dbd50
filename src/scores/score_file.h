// KELPAR.SCR, the top-ten table: ten lines of four comma-separated fields,
// each field scrambled with a fixed key.
#pragma once

#include <array>
#include <string>

namespace scores {

inline constexpr const char* ScoreFileName = "KELPAR.SCR";
extern const std::string scoreKey;   // 7 upper-case letters

// Rows 1..10 are the table, best first; row 11 is the working row for a new
// entry; rows 0 and 12 are unused.
struct ScoreTable {
    std::array<std::string, 13> hiName, hiScore, hiLevel, hiDate;
};
extern ScoreTable scoreTable;

// At start-up: when KELPAR.SCR is missing, writes ten default rows and sets
// shell::run.firstRun = 1.  An existing file is left alone.
void createScoreFile();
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

void scrambleText(std::string& text, const std::string& key);
void upperCaseAscii(std::string& text);

}  // namespace scores
