// Text split into lines the way a sequential text file reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/text_lines.h"
#include "support/run_headless.h"

namespace {

using Lines = std::vector<std::string>;

// Checks splitLines on text in memory and readTextLines on a real file, with and without limits on
// the number and length of lines. A line feed ends a line, so a closing one adds no empty line
// after it, and empty text has no lines while a lone carriage return gives one empty line.
TEST(SplitLines, EndsLinesAtLineFeedsAndDropsTheCarriageReturnBefore) {
    const std::pair<std::string, Lines> cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\ntwo", {"one", "two"}},
        {"\r\n\r\nthird\r\n", {"", "", "third"}},
        {"a\rb\r\n", {"a\rb"}},      // a carriage return inside a line stays
        {"last\r", {"last"}},        // and one at the very end goes
        {"\r", {""}},
    };
    for (const auto& [text, lines] : cases) EXPECT_EQ(platform::splitLines(text), lines) << text;
}

TEST(ReadTextLines, KeepsAtMostTheLinesAndCharactersAsked) {
    const std::string dir = testsupport::makeTempDir("lines");
    const std::string name = dir + "/doc.txt";
    {
        // The inner scope closes the stream, so the whole file is written before it is read.
        std::ofstream out(name, std::ios::binary);
        out << "short\r\n" << std::string(100000, 'x') << "\r\n";
        for (int i = 3; i <= 500; ++i) out << "line " << i << "\r\n";
    }
    Lines lines{"old"};
    ASSERT_TRUE(platform::readTextLines(name, 176, 71, lines));
    ASSERT_EQ(lines.size(), 176u);
    EXPECT_EQ(lines[0], "short");
    EXPECT_EQ(lines[1], std::string(71, 'x'));
    EXPECT_EQ(lines[175], "line 176");

    ASSERT_TRUE(platform::readTextLines(name, platform::NoLimit, platform::NoLimit, lines));
    EXPECT_EQ(lines.size(), 500u);
    EXPECT_EQ(lines[1].size(), 100000u);

    // A failed read also empties the caller's list.
    EXPECT_FALSE(platform::readTextLines(dir + "/none.txt", 10, 10, lines));
    EXPECT_TRUE(lines.empty());
    std::filesystem::remove_all(dir);
}

}  // namespace
