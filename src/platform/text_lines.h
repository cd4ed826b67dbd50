// Text split into lines as a sequential text file is read: a line ends at a
// line feed, a carriage return just before it is dropped, and a last line
// without a line feed still counts.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace platform {

constexpr size_t NoLimit = std::numeric_limits<size_t>::max();

std::vector<std::string> splitLines(const std::string& text);

// The documents of the game are a few kB; a text file longer than this is
// damaged and is not read.
constexpr long long LongestTextFile = 1 << 20;

// The lines of a file, at most maxLines of them, each cut to its first
// maxChars characters; the rest of the file is not kept, so any size of
// file reads in bounded memory.  False (and no lines) when the file cannot
// be opened or is longer than LongestTextFile.
bool readTextLines(const std::string& name, size_t maxLines, size_t maxChars,
                   std::vector<std::string>& lines);

// True when `name` opens but is longer than LongestTextFile.
bool textFileTooLong(const std::string& name);

}  // namespace platform
