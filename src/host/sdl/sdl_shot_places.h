// Where F12 puts its picture: the current folder, and when that cannot be
// written (a menu launcher may start the game in /) the user's pictures
// folder, then the home folder.
#pragma once

#include <string>
#include <vector>

namespace platform::sdl {

// The pictures folder a user-dirs.dirs text names (its XDG_PICTURES_DIR
// line, "$HOME" expanded to `home`), or empty when it names none.
std::string picturesFolderIn(const std::string& userDirs, const std::string& home);

// The folders to try in order: "" (the current folder), the pictures folder
// of $XDG_CONFIG_HOME/user-dirs.dirs (~/.config/user-dirs.dirs) and $HOME;
// each once, and only those known.
std::vector<std::string> screenshotFolders();

}  // namespace platform::sdl
