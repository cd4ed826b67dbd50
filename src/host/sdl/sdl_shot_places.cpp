/*
 * Lists the folders a screenshot may go to, in the order to try them. screenshotFolders takes the
 * home and configuration folders from the environment, loads the user-dirs.dirs text and hands it
 * to picturesFolderIn, which only parses the string it is given. Whether a folder exists or can be
 * written is not checked here.
 */
#include "host/sdl/sdl_shot_places.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform::sdl {

std::string picturesFolderIn(const std::string& userDirs, const std::string& home) {
    std::istringstream lines(userDirs);
    std::string line, found;
    const std::string key = "XDG_PICTURES_DIR=";
    while (std::getline(lines, line)) {
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        std::string value = line.substr(start + key.size());
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // The file holds "$HOME/..." or an absolute path; the last line counts.
        if (value.rfind("$HOME", 0) == 0) {
            // Without a home this line cannot be resolved, so it is skipped and an earlier usable
            // one still stands.
            if (home.empty()) continue;
            value = home + value.substr(5);
        }
        if (!value.empty() && value.front() == '/') found = value;
    }
    return found;
}

std::vector<std::string> screenshotFolders() {
    std::vector<std::string> folders{""};
    const char* homeVariable = std::getenv("HOME");
    const std::string home = homeVariable != nullptr && homeVariable[0] == '/' ? homeVariable : "";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string userDirs;
    if (config != nullptr && config[0] == '/')
        userDirs = std::string(config) + "/user-dirs.dirs";
    else if (!home.empty())
        userDirs = home + "/.config/user-dirs.dirs";
    if (!userDirs.empty()) {
        std::ifstream file(userDirs);
        std::stringstream text;
        // A file that cannot be opened leaves the text empty, so no pictures folder is found.
        text << file.rdbuf();
        const std::string pictures = picturesFolderIn(text.str(), home);
        if (!pictures.empty()) folders.push_back(pictures);
    }
    // A pictures line of just "$HOME" expands to the home folder, which is then already listed.
    if (!home.empty() && std::find(folders.begin(), folders.end(), home) == folders.end())
        folders.push_back(home);
    return folders;
}

}  // namespace platform::sdl
