/*
 * Splits text into lines character by character, whether the text is a string in memory or a file
 * read in 4096-byte pieces. LineCollector carries the unfinished line and a held carriage return
 * from one piece to the next, so a line or its ending may straddle two pieces. Callers feed it
 * with add() and then call finish(), which stores a last line that had no line feed.
 */
#include "platform/text_lines.h"

#include "platform/files.h"

#include <cstdio>
#include <memory>

namespace platform {

namespace {

// Collects lines from text given in pieces.
class LineCollector {
public:
    LineCollector(size_t maxLines, size_t maxChars, std::vector<std::string>& lines)
        : maxLines_(maxLines), maxChars_(maxChars), lines_(lines) {}

    bool full() const { return lines_.size() >= maxLines_; }

    void add(const char* data, size_t size) {
        for (size_t i = 0; i < size && !full(); ++i) {
            const char c = data[i];
            if (c == '\n') {
                endLine();
                continue;
            }
            // Set even when the character is cut off or held back, so finish() still stores a line
            // for it.
            pending_ = true;
            // A carriage return is kept back until we know whether a line
            // feed follows it.
            if (heldReturn_) keep('\r');
            // In "\r\r\n" the second return releases the first, so the line stored is a single
            // '\r'.
            heldReturn_ = c == '\r';
            if (!heldReturn_) keep(c);
        }
    }

    void finish() {
        if (pending_ && !full()) endLine();
    }

private:
    void keep(char c) {
        if (line_.size() < maxChars_) line_.push_back(c);
    }
    void endLine() {
        lines_.push_back(std::move(line_));
        // A moved-from string has an unspecified value, so it is cleared before collecting the
        // next line.
        line_.clear();
        heldReturn_ = pending_ = false;
    }

    const size_t maxLines_, maxChars_;
    std::vector<std::string>& lines_;
    std::string line_;
    bool heldReturn_ = false, pending_ = false;
};

}  // namespace

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    LineCollector collector(NoLimit, NoLimit, lines);
    collector.add(text.data(), text.size());
    collector.finish();
    return lines;
}

bool readTextLines(const std::string& name, size_t maxLines, size_t maxChars,
                   std::vector<std::string>& lines) {
    lines.clear();
    int status = 0;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(openForReading(name, status), std::fclose);
    if (!file) return false;
    if (hostFileLength(file.get(), status) > LongestTextFile) return false;
    LineCollector collector(maxLines, maxChars, lines);
    char buffer[4096];
    size_t n;
    // Fullness is tested first, so nothing more is read once maxLines is reached.
    while (!collector.full() && (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        collector.add(buffer, n);
    collector.finish();
    return true;
}

bool textFileTooLong(const std::string& name) {
    int status = 0;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(openForReading(name, status), std::fclose);
    return file && hostFileLength(file.get(), status) > LongestTextFile;
}

}  // namespace platform
