// Start-up with its data-file check, and the two ways out of the program.
#pragma once

#include "shell/data_files.h"   // requiredFiles, made by the build
#include "shell/game_flow.h"

namespace shell {

// True when every required data file can be opened in the current directory.
bool allDataFilesPresent();

// Everything before the first game; the new-game step follows, or the end
// (Ended after the missing-files screen, Failed after a damaged file).
FlowState startUp();
void showMissingFiles();   // the screen and its key; the program then ends
void exitProgram();        // the normal exit's screen; the program then ends

}  // namespace shell
