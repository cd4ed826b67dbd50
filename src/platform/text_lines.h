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

// The lines of a file, at most maxLines of them, each cut to its first
// maxChars characters; the rest of the file is not kept, so any size of
// file reads in bounded memory.  False when the file cannot be opened.
bool readTextLines(const std::string& name, size_t maxLines, size_t maxChars,
                   std::vector<std::string>& lines);

}  // namespace platform
