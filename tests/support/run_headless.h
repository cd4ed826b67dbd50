// Running the real program through kelpar-headless in a folder of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/headless/headless_backend.h"

namespace testsupport {

// A new empty folder under the system's temporary folder.
std::string makeTempDir(const std::string& stem);
// Copies the data files the build made into `dir` (all, or all but `except`).
void copyDataFiles(const std::string& dir, const std::string& except = "");

// A new folder with the data files, the working folder for as long as the
// object lives; then the old working folder comes back and the folder goes.
class EnteredDataFolder {
public:
    explicit EnteredDataFolder(const std::string& stem);
    ~EnteredDataFolder();
    EnteredDataFolder(const EnteredDataFolder&) = delete;
    EnteredDataFolder& operator=(const EnteredDataFolder&) = delete;
    const std::string& path() const { return dir; }

private:
    std::string home, dir;
};

struct RunResult {
    int exitCode = -1;
    std::string output;   // what the runner printed on standard output
    std::string errors;   // and on standard error
};
// Runs a shell command; its exit status (-1 when it did not exit normally)
// and standard output (`errors` stays empty: the command redirects its own).
RunResult runShell(const std::string& command);
// Runs kelpar-headless in `dir` with the given command-line arguments.
RunResult runRunner(const std::string& dir, const std::string& args);
// Runs kelpar-headless in `dir` with `script` (written to dir/script.txt)
// and the given extra arguments.
RunResult runHeadless(const std::string& dir, const std::string& script,
                      const std::string& extraArgs = "");

// Runs `program` in this process on the headless machine, driven by the script
// `scriptText` (a script that does not parse fails the test) up to
// `limitSeconds` of virtual time.
platform::headless::RunResult runInProcess(const std::string& scriptText, double limitSeconds,
                                           const std::function<int()>& program);

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;   // width * height * 3
    const uint8_t* at(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
};
// Reads a PNG; false when it cannot.
bool readPng(const std::string& path, Image& image);

std::string readFile(const std::string& path);

}  // namespace testsupport
