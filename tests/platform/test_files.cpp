// The DOS file layer: the file test, and one status for one failure
// whichever reader meets it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/text_lines.h"
#include "resources/picture.h"
#include "platform/files_seam.h"
#include "support/run_headless.h"
#include "support/unprivileged.h"
#include "toolkit/font_file.h"

namespace fs = std::filesystem;

namespace {

int exists(const std::string& name) {
    int result = 7;
    platform::fileExists(name, result);
    return result;
}

TEST(FileExists, FindsFilesButNotDirectoriesOrMissingNames) {
    const std::string dir = testsupport::makeTempDir("files");
    ASSERT_FALSE(dir.empty());
    std::ofstream(dir + "/KELPAR.OV1") << "x";
    std::ofstream(dir + "/EMPTY");
    fs::create_directory(dir + "/FOLDER");

    EXPECT_EQ(exists(dir + "/KELPAR.OV1"), -1);
    EXPECT_EQ(exists(dir + "/EMPTY"), -1);
    EXPECT_EQ(exists(dir + "/KELPAR.OV2"), 0);
    EXPECT_EQ(exists(dir + "/FOLDER"), 0);
    EXPECT_EQ(exists(dir + "/NOWHERE/KELPAR.OV1"), 0);
    EXPECT_EQ(exists(""), 0);
    fs::remove_all(dir);
}

TEST(FileExists, LooksOnlyAtTheFirst79Characters) {
    const std::string dir = testsupport::makeTempDir("files");
    ASSERT_LT(dir.size(), 60u);
    const std::string name79 = dir + "/" + std::string(79 - dir.size() - 1, 'a');
    ASSERT_EQ(name79.size(), 79u);
    std::ofstream(name79) << "x";
    std::ofstream(name79 + "b") << "x";   // an 80-character name is never reached

    EXPECT_EQ(exists(name79), -1);
    EXPECT_EQ(exists(name79 + "zzz"), -1);
    fs::remove(name79);
    EXPECT_EQ(exists(name79 + "b"), 0);
    fs::remove_all(dir);
}

TEST(FileExists, AFileWithoutReadRightsCountsAsMissing) {
    const std::string dir = testsupport::makeTempDir("files");
    const std::string name = dir + "/LOCKED";
    std::ofstream(name) << "x";
    fs::permissions(name, fs::perms::none);
    EXPECT_TRUE(testsupport::asUnprivilegedUser(dir, [] {
        return !std::ifstream("LOCKED").is_open() && exists("LOCKED") == 0;
    }));
    fs::remove_all(dir);
}

// An open file's length leaves the position where it was; a read gives
// what it got, with FileEnded when the file ended first and the DOS status
// when the system failed.
TEST(DosFiles, MeasureAndReadAnOpenFile) {
    const std::string dir = testsupport::makeTempDir("dosread");
    ASSERT_FALSE(dir.empty());
    std::ofstream(dir + "/TEN", std::ios::binary) << "0123456789";
    std::ofstream(dir + "/EMPTY");

    int status = -7;
    std::FILE* file = platform::openForReading(dir + "/TEN", status);
    ASSERT_NE(file, nullptr);
    uint8_t bytes[16] = {};
    EXPECT_EQ(platform::readBytes(file, bytes, 3, status), 3);
    EXPECT_EQ(status, platform::DosOk);
    EXPECT_EQ(platform::fileLength(file, status), 10);
    EXPECT_EQ(status, platform::DosOk);
    EXPECT_EQ(platform::readBytes(file, bytes + 3, 4, status), 4);
    EXPECT_EQ(std::string(bytes, bytes + 7), "0123456");
    EXPECT_EQ(platform::readBytes(file, bytes + 7, 5, status), 3);
    EXPECT_EQ(status, platform::FileEnded);
    EXPECT_EQ(std::string(bytes, bytes + 10), "0123456789");
    EXPECT_EQ(platform::readBytes(file, bytes, 0, status), 0);
    EXPECT_EQ(status, platform::DosOk);
    std::fclose(file);

    file = platform::openForReading(dir + "/EMPTY", status);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(platform::fileLength(file, status), 0);
    EXPECT_EQ(status, platform::DosOk);
    EXPECT_EQ(platform::readBytes(file, bytes, 2, status), 0);
    EXPECT_EQ(status, platform::FileEnded);
    std::fclose(file);

    // The layer never opens a folder, but the host may: reading one is
    // access denied, as opening one is.
    file = std::fopen(dir.c_str(), "rb");
    if (file) {
        EXPECT_EQ(platform::readBytes(file, bytes, 2, status), 0);
        EXPECT_EQ(status, platform::AccessDenied);
        std::fclose(file);
    }
    fs::remove_all(dir);
}

// The font loader, the picture decoder, the text reader and the file test
// all open through the same layer, so each failure gives one DOS status.
TEST(DosFiles, OneFailureGivesOneStatusToEveryReader) {
    const std::string dir = testsupport::makeTempDir("dosfiles");
    ASSERT_FALSE(dir.empty());
    const fs::path home = fs::current_path();
    fs::current_path(dir);
    fs::create_directory("FOLDER.JFT");
    std::ofstream("PLAIN") << "x";

    const struct {
        const char* name;   // the font's name; the file is name + ".JFT"
        int status;
    } cases[] = {
        {"MISSING", platform::FileNotFound},
        {"NOFOLDER/PIC", platform::PathNotFound},
        {"PLAIN/PIC", platform::PathNotFound},
        {"FOLDER", platform::AccessDenied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string(c.name) + ".JFT";
        int status = -7;
        EXPECT_EQ(platform::openForReading(file, status), nullptr);
        EXPECT_EQ(status, c.status);

        toolkit::FontStore store;
        int id = 0, fontStatus = -7;
        toolkit::loadFont(store, c.name, id, fontStatus);
        EXPECT_EQ(fontStatus, c.status);

        int pictureStatus = -7;
        resources::decodePicture(file, 0, 0, pictureStatus);
        EXPECT_EQ(pictureStatus, c.status);

        std::vector<std::string> lines{"old"};
        EXPECT_FALSE(platform::readTextLines(file, 10, 10, lines));
        EXPECT_EQ(exists(file), 0);
    }
    fs::current_path(home);
    fs::remove_all(dir);
}

// The scratch file is made afresh: a file already at its name (here a
// second name of another file) is never written through, and the file is
// replaced under another scratch name.
TEST(KeptFiles, AFileAtTheScratchNameIsNeverWrittenThrough) {
    const std::string dir = testsupport::makeTempDir("scratch");
    const std::string table = dir + "/TABLE", victim = dir + "/victim";
    std::ofstream(victim) << "precious";
    fs::create_hard_link(victim, table + ".new-planted");
    platform::seam::scratchNameAt = [](const std::string& path, int attempt) {
        return path + (attempt == 0 ? ".new-planted" : ".new-fresh");
    };
    std::string reason;
    const bool replaced = platform::replaceKeptFile(table, "new contents", reason);
    platform::seam::scratchNameAt = nullptr;
    EXPECT_TRUE(replaced) << reason;
    EXPECT_EQ(testsupport::readFile(victim), "precious");
    EXPECT_EQ(testsupport::readFile(table), "new contents");
    fs::remove_all(dir);
}

}  // namespace
