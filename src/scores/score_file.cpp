// KELPAR.SCR, the top-ten table.
//
// A line of the file holds the four fields of a row, each scrambled, joined
// by plain commas and ended by carriage return and line feed.  A scrambled
// byte always has its top bit set, so commas and line ends never occur inside
// a field.
//
// Reading is forgiving: the file may have gone, been cut short or been
// damaged by hand.  Every field that is missing, empty, longer than
// LongestField or not plain printable text after unscrambling takes the
// default text of its column, so rows 1..10 always hold four short, drawable
// fields.  Fields past the fourth and lines past the tenth are ignored, and
// no more than ReadLimit bytes are read.  Writing uses the same rules, so
// whatever saveScores writes reads back exactly.
//
// Writing never leaves a half-written table: the rows go to a scratch file
// beside the table, which replaces the table only once it is complete and
// safely on disk.
#include "scores/score_file.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "platform/backend.h"
#include "platform/files.h"
#include "platform/text_lines.h"

namespace scores {

const std::string scoreKey = "HARBOUR";
SaveStep failingSaveStep = SaveStep::None;

namespace {

constexpr const char* ScratchFileName = "KELPAR.SCR.new";
constexpr int FirstRow = 1, LastRow = 10;
constexpr size_t FieldCount = 4;
// Longer than any field the game writes (a score of eleven digits after its
// leading space still fits), short enough to stay inside its column.
constexpr size_t LongestField = 12;
// Ten lines of four longest fields, three commas and a line end need 530
// bytes; the rest of a larger file is never looked at.
constexpr size_t ReadLimit = 4096;

const std::array<std::string, FieldCount> defaultField = {"---", "0", "--", "__-__-____"};

// Where the table lives: the current folder, unless told otherwise.
std::string scoreFolder;

std::string inScoreFolder(const char* name) {
    return scoreFolder.empty() ? std::string(name) : scoreFolder + "/" + name;
}

std::array<std::string, 13>& column(size_t field) {
    switch (field) {
    case 0: return scoreTable.hiName;
    case 1: return scoreTable.hiScore;
    case 2: return scoreTable.hiLevel;
    default: return scoreTable.hiDate;
    }
}

// A field the table can store and draw: 1..LongestField printable ASCII bytes.
bool storable(const std::string& text) {
    if (text.empty() || text.size() > LongestField) return false;
    for (unsigned char c : text)
        if (c < 32 || c > 126) return false;
    return true;
}

// The plain text of field `field` as it will be kept: its default when the
// text cannot be stored.
const std::string& keptText(const std::string& text, size_t field) {
    return storable(text) ? text : defaultField[field];
}

void appendLine(std::string& out, const std::array<std::string, FieldCount>& fields) {
    for (size_t f = 0; f < FieldCount; ++f) {
        if (f > 0) out += ',';
        std::string scrambled = keptText(fields[f], f);
        scrambleText(scrambled, scoreKey);
        out += scrambled;
    }
    out += "\r\n";
}

std::string defaultContents() {
    std::string out;
    for (int row = FirstRow; row <= LastRow; ++row) appendLine(out, defaultField);
    return out;
}

// Writes `contents` as the score file: first to the scratch file, flushed to
// the disk, then renamed over the table.  On any failure the scratch file is
// removed and the old table stays as it was.
bool replaceScoreFile(const std::string& contents) {
    auto fails = [](SaveStep step) { return failingSaveStep == step; };
    const std::string scratch = inScoreFolder(ScratchFileName);
    std::FILE* file = fails(SaveStep::Open) ? nullptr : std::fopen(scratch.c_str(), "wb");
    if (!file) return false;
    // A disk that fills up takes part of the rows before it refuses the rest.
    const size_t taken = fails(SaveStep::Write) ? contents.size() / 2 : contents.size();
    bool written = std::fwrite(contents.data(), 1, taken, file) == contents.size();
    written = std::fflush(file) == 0 && !fails(SaveStep::Flush) && written;
    written = ::fsync(fileno(file)) == 0 && !fails(SaveStep::Sync) && written;
    written = std::fclose(file) == 0 && !fails(SaveStep::Close) && written;
    const std::string table = inScoreFolder(ScoreFileName);
    if (written && !fails(SaveStep::Rename) && std::rename(scratch.c_str(), table.c_str()) == 0) {
        platform::backend().fileReplaced(table.c_str());
        return true;
    }
    std::remove(scratch.c_str());
    return false;
}

// Splits one line (its end already cut off) at the commas into the fields of
// `row`; missing or unusable fields get their defaults.
void storeLine(const std::string& line, int row) {
    size_t start = 0;
    for (size_t f = 0; f < FieldCount; ++f) {
        std::string text;
        if (start <= line.size()) {
            size_t comma = line.find(',', start);
            if (comma == std::string::npos) comma = line.size();
            text = line.substr(start, comma - start);
            start = comma + 1;
            scrambleText(text, scoreKey);
        }
        column(f)[row] = keptText(text, f);
    }
}

}  // namespace

void scrambleText(std::string& text, const std::string& key) {
    if (key.empty()) return;
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = char(static_cast<unsigned char>(text[i]) ^
                       static_cast<unsigned char>(key[i % key.size()]) ^ 0x80);
}

void upperCaseAscii(std::string& text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
}

void setScoreFolder(const std::string& folder) { scoreFolder = folder; }

bool createScoreFile() {
    const std::string table = inScoreFolder(ScoreFileName);
    int found = 0;
    platform::fileExists(table, found);
    if (found) return false;
    // Something that cannot be read is still no missing file: a directory or
    // a locked file of that name is left alone rather than replaced.
    std::error_code error;
    const auto status = std::filesystem::symlink_status(table, error);
    if (!error && std::filesystem::exists(status)) return false;

    return replaceScoreFile(defaultContents());
}

void loadScores() {
    for (size_t f = 0; f < FieldCount; ++f)
        for (std::string& text : column(f)) text.clear();

    std::string contents;
    if (std::FILE* file = std::fopen(inScoreFolder(ScoreFileName).c_str(), "rb")) {
        contents.resize(ReadLimit);
        contents.resize(std::fread(contents.data(), 1, ReadLimit, file));
        std::fclose(file);
    }

    const std::vector<std::string> lines = platform::splitLines(contents);
    for (int row = FirstRow; row <= LastRow; ++row)
        storeLine(size_t(row - FirstRow) < lines.size() ? lines[size_t(row - FirstRow)] : "", row);
}

bool saveScores() {
    std::string contents;
    try {
        for (int row = FirstRow; row <= LastRow; ++row)
            appendLine(contents, {scoreTable.hiName[row], scoreTable.hiScore[row],
                                  scoreTable.hiLevel[row], scoreTable.hiDate[row]});
    } catch (...) {   // out of memory: the old table stays
        return false;
    }
    return replaceScoreFile(contents);
}

}  // namespace scores
