/*
 * Holds the level within 0 to 100, turns it into a gain, and carries it to and from a one-line
 * text file. Reading checks the whole line in local variables before it touches the Volume, and
 * writing replaces the old file only once the new one is complete. An empty path, which
 * volumeFilePath() gives when it finds no absolute folder, makes both fail.
 */
#include "host/volume.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform {

void Volume::set(int newLevel) { level = std::clamp(newLevel, 0, 100); }

double Volume::gain() const {
    if (muted) return 0;
    // Level 70 gives 0.7 * 0.7 = 0.49, level 50 gives 0.25.
    const double share = level / 100.0;
    return share * share;
}

std::string Volume::text() const {
    const std::string levelText = "volume " + std::to_string(level);
    return muted ? "sound muted (" + levelText + ")" : levelText;
}

bool parseVolumeLevel(const std::string& text, int& level) {
    // Three digits at most keep the sum far from overflow. Signs and spaces are refused, leading
    // zeros pass ("007" is 7), and level is untouched on failure.
    if (text.empty() || text.size() > 3) return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value > 100) return false;
    level = value;
    return true;
}

std::string volumeFilePath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') return std::string(config) + "/kelpar/volume";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.config/kelpar/volume";
    return "";
}

// The file holds one line: the level, and "muted" after it when muted.
bool readVolumeFile(const std::string& path, Volume& volume) {
    if (path.empty()) return false;
    std::ifstream file(path);
    std::string line;
    if (!file || !std::getline(file, line)) return false;
    std::istringstream words(line);
    std::string levelWord, mutedWord, more;
    // The third word is read only to catch a surplus: "70 muted" passes, "70 muted x" does not.
    words >> levelWord >> mutedWord >> more;
    int level = 0;
    if (!parseVolumeLevel(levelWord, level) || !more.empty() ||
        (!mutedWord.empty() && mutedWord != "muted"))
        return false;
    volume.set(level);
    volume.muted = mutedWord == "muted";
    return true;
}

bool writeVolumeFile(const std::string& path, const Volume& volume, std::string& error) {
    if (path.empty()) {
        error = "no home folder to keep the volume in";
        return false;
    }
    namespace fs = std::filesystem;
    std::error_code code;
    // A folder that could not be made shows itself when the file below fails to open.
    fs::create_directories(fs::path(path).parent_path(), code);
    // Written beside and renamed over, so that the file is never half written.
    const std::string temporary = path + ".new";
    {
        std::ofstream file(temporary, std::ios::trunc);
        file << volume.level << (volume.muted ? " muted" : "") << "\n";
        // Closing flushes the buffer, so a full disk is noticed before the rename.
        file.close();
        if (!file) {
            error = path + ": " + std::strerror(errno);
            std::remove(temporary.c_str());
            return false;
        }
    }
    fs::rename(temporary, path, code);
    if (code) {
        error = path + ": " + code.message();
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace platform
