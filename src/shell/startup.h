// Start-up with its data-file check, and the two ways out of the program.
#pragma once

#include <array>
#include <string>

#include "shell/game_flow.h"

namespace shell {

// The data files the program cannot run without, in the order they are tested.
inline const std::array<std::string, 6> requiredFiles = {
    "KELPAR.OV1", "KELPAR.OV2", "KELPAR.OV4", "KELPAR.OV5", "KELPAR.JFT", "KELPAR.OV7"};

// True when every required data file can be opened in the current directory.
bool allDataFilesPresent();

// Everything before the first game; the new-game step follows, or the end
// (Ended after the missing-files screen, Failed after a damaged file).
FlowState startUp();
void showMissingFiles();   // the screen and its key; the program then ends
void exitProgram();        // the normal exit's screen; the program then ends

}  // namespace shell
