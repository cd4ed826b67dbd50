// The file test: can a file be opened for reading?
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files.h"
#include "support/run_headless.h"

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
    if (std::ifstream(name).is_open()) {
        fs::remove_all(dir);
        GTEST_SKIP() << "running with rights to read any file";
    }
    EXPECT_EQ(exists(name), 0);
    fs::remove_all(dir);
}

}  // namespace
