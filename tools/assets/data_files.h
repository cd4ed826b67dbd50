// The generator of the game's data files.  Each writer returns false (after
// printing why on stderr) when it could not write its files.
#pragma once

#include <string>

namespace assets {

// KELPAR.OV1 (title) and KELPAR.OV2 (game screen with the sprite artwork).
bool writePictures(const std::string& outDir);
// KELPAR.JFT, the proportional font.
bool writeFont(const std::string& outDir);
// KELPAR.OV4, KELPAR.OV5 and KELPAR.OV7 from their sources in assetsDir.
bool writeTexts(const std::string& assetsDir, const std::string& outDir);

}  // namespace assets
