/*
 * Builds an ordered list of candidate folders, points the platform's data folder at each in turn
 * until one holds all the data files, then decides where the score table goes and passes that to
 * the score code. The data folder is shared state, so the last call decides where later reads go.
 * missingDataReport walks the same list again and ends by clearing that folder, so it belongs
 * after a failed search: after a successful one it would undo the choice.
 */
#include "shell/file_places.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/files.h"
#include "scores/score_file.h"
#include "shell/startup.h"

namespace shell {

namespace fs = std::filesystem;

namespace {

// The folder of the running program, symbolic links resolved.
std::string programFolder() {
    char path[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length n.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    return fs::path(std::string(path, size_t(n))).parent_path().string();
}

std::string currentFolder() {
    char here[PATH_MAX];
    return getcwd(here, sizeof here) != nullptr ? here : "";
}

// Keeps the order of first appearance and drops repeats. Paths are compared in canonical form, so
// a program started from its own folder gets that folder listed once.
void addFolder(std::vector<std::string>& folders, const fs::path& folder) {
    if (folder.empty()) return;
    std::error_code error;
    fs::path clean = fs::weakly_canonical(folder, error);
    if (error) clean = folder.lexically_normal();
    for (const std::string& known : folders)
        if (known == clean.string()) return;
    folders.push_back(clean.string());
}

}  // namespace

std::string userScoreFolder(const char* xdgDataHome, const char* home) {
    if (xdgDataHome != nullptr && xdgDataHome[0] == '/')
        return (fs::path(xdgDataHome) / "kelpar").string();
    if (home != nullptr && home[0] != '\0')
        return (fs::path(home) / ".local" / "share" / "kelpar").string();
    return "";
}

FilePlaces settleFilePlaces(bool besideProgram, const std::string& ownScoreFolder) {
    FilePlaces places;
    const std::string here = currentFolder();
    const std::string program = programFolder();
    addFolder(places.searched, here);
    if (besideProgram) addFolder(places.searched, program);
    // Index the installed folder gets if it is new to the list: 2 when the current and program
    // folders differ, 1 when they coincide. If it repeats an earlier entry nothing is added, and a
    // match there counts as not installed.
    const size_t firstInstalled = places.searched.size();
    if (!program.empty()) addFolder(places.searched, fs::path(program) / KELPAR_BIN_TO_DATA);

    size_t at = 0;
    for (; at < places.searched.size(); ++at) {
        platform::setDataFolder(places.searched[at]);
        if (allDataFilesPresent()) break;
    }
    if (at == places.searched.size()) {
        // The missing-files screen, as in the folder the program started in.
        platform::setDataFolder("");
        places.scoreFolder = ownScoreFolder;
        scores::setScoreFolder(ownScoreFolder);
        return places;
    }
    places.found = true;
    places.dataFolder = places.searched[at];
    places.scoreFolder = places.dataFolder;
    if (!ownScoreFolder.empty()) {
        places.scoreFolder = ownScoreFolder;
        scores::setScoreFolder(ownScoreFolder);
        return places;
    }

    // Installed data belong to every user of the machine; a folder the user
    // cannot write could not keep the table either.
    const bool installed = at >= firstInstalled;
    if (installed || access(places.dataFolder.c_str(), W_OK) != 0) {
        const std::string user = userScoreFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
        std::error_code error;
        if (!user.empty()) fs::create_directories(user, error);
        // Without a user folder, or when it cannot be made, the table stays with the data.
        if (!user.empty() && !error) places.scoreFolder = user;
    }
    scores::setScoreFolder(places.scoreFolder);
    return places;
}

std::string missingDataReport(const FilePlaces& places) {
    std::string text = "kelpar: no folder holds all the data files; missing in each folder searched:\n";
    for (const std::string& folder : places.searched) {
        platform::setDataFolder(folder);
        std::string missing;
        for (const std::string& name : requiredFiles) {
            int found = 0;
            platform::fileExists(name, found);
            if (!found) missing += (missing.empty() ? "" : ", ") + name;
        }
        text += "  " + folder + ": " + missing + "\n";
    }
    platform::setDataFolder("");
    return text;
}

}  // namespace shell
