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

// Everything before the first game; the new-game step follows.
FlowState startUp();
[[noreturn]] void showMissingFiles();   // ends the program
[[noreturn]] void exitProgram();   // the normal exit; ends the program

}  // namespace shell
