// Where the program's files live.
//
// The data files are looked for in the current folder, beside the program
// and in the installed data folder (share/games/kelpar beside the program's games/);
// the first folder that holds them all is the one the program reads.  The
// top-ten table KELPAR.SCR stays with the data when that folder is writable
// (as it always has); beside installed data, or in a folder the user cannot
// write, it lives in the user's data folder ($XDG_DATA_HOME/kelpar, by
// default ~/.local/share/kelpar), made on the first run.
#pragma once

#include <string>
#include <vector>

namespace shell {

struct FilePlaces {
    bool found = false;                  // a folder holds every data file
    std::string dataFolder;              // the program reads its data there
    std::string scoreFolder;             // where KELPAR.SCR is kept
    std::vector<std::string> searched;   // the folders looked in, in order
};

// Finds the data, has the program read them from their folder (it stays in
// the current folder itself) and tells the score file where to
// live.  `besideProgram`: whether the program's own folder is searched (the
// headless runner, whose tests run in folders of their own, looks only in
// the current folder and the installed one).  `ownScoreFolder`: a run with a
// table of its own (a recorded game replayed) keeps KELPAR.SCR there and
// never looks at, or makes, the user's folder.
FilePlaces settleFilePlaces(bool besideProgram, const std::string& ownScoreFolder = "");

// The user's folder for KELPAR.SCR: $XDG_DATA_HOME/kelpar when that is an
// absolute path, else $HOME/.local/share/kelpar; empty without either.
std::string userScoreFolder(const char* xdgDataHome, const char* home);

// For standard error: the folders searched, each with the data files it
// lacks (the program then reads from the current folder again).
std::string missingDataReport(const FilePlaces& places);

}  // namespace shell
