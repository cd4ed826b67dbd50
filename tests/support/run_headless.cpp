/*
 * Gives tests fresh folders filled with the built data files, runs kelpar-headless there and
 * brings back its exit code, output and error text. For a scripted run, runHeadless writes the
 * script, runRunner builds the command and runShell carries it out; runInProcess runs a program
 * inside the test process instead. PNG and plain files are read back whole.
 */
#include "support/run_headless.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace testsupport {

std::string makeTempDir(const std::string& stem) {
    std::string pattern = (fs::temp_directory_path() / ("kelpar-" + stem + "-XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkdtemp overwrites the X's in place, hence the writable, null-terminated copy. An empty
    // string means no folder was made.
    if (!mkdtemp(buffer.data())) return {};
    return buffer.data();
}

void copyDataFiles(const std::string& dir, const std::string& except) {
    for (const char* name : {"KELPAR.OV1", "KELPAR.OV2", "KELPAR.OV4", "KELPAR.OV5", "KELPAR.JFT",
                             "KELPAR.OV7"}) {
        if (except == name) continue;
        fs::copy_file(fs::path(KELPAR_BUILD_DIR) / name, fs::path(dir) / name,
                      fs::copy_options::overwrite_existing);
    }
}

EnteredDataFolder::EnteredDataFolder(const std::string& stem)
    : home(std::filesystem::current_path().string()), dir(makeTempDir(stem)) {
    copyDataFiles(dir);
    std::filesystem::current_path(dir);
}

// Leaves the folder before deleting it; the error code keeps a failed step from throwing out of
// the destructor.
EnteredDataFolder::~EnteredDataFolder() {
    std::error_code ignored;
    std::filesystem::current_path(home, ignored);
    std::filesystem::remove_all(dir, ignored);
}

RunResult runShell(const std::string& command) {
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

RunResult runRunner(const std::string& dir, const std::string& args) {
    RunResult result = runShell("cd '" + dir + "' && '" KELPAR_BUILD_DIR "/kelpar-headless' " +
                                args + " 2>stderr.txt");
    result.errors = readFile(dir + "/stderr.txt");
    return result;
}

RunResult runHeadless(const std::string& dir, const std::string& script,
                      const std::string& extraArgs) {
    // The temporary stream closes at the end of this statement, so the script is written out
    // before the runner opens it.
    std::ofstream(fs::path(dir) / "script.txt") << script;
    return runRunner(dir, "--script script.txt " + extraArgs);
}

bool readPng(const std::string& path, Image& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    png.format = PNG_FORMAT_RGB;
    image.width = int(png.width);
    image.height = int(png.height);
    // The size depends on the format set above: at three bytes a pixel, 640 by 350 takes 672000.
    image.rgb.assign(PNG_IMAGE_SIZE(png), 0);
    bool ok = png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) != 0;
    png_image_free(&png);
    return ok;
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

platform::headless::RunResult runInProcess(const std::string& scriptText, double limitSeconds,
                                           const std::function<int()>& program) {
    platform::Script script;
    std::string error;
    // A script that does not parse fails the test, but the run still goes ahead.
    EXPECT_TRUE(platform::parseScript(scriptText, script, error)) << error;
    platform::headless::RunOptions options;
    options.limitSeconds = limitSeconds;
    return platform::headless::runHeadless(script, options, program);
}

}  // namespace testsupport
