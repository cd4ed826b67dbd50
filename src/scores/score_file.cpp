// KELPAR.SCR, the top-ten table.
//
// A line of the file holds the four fields of a row, each scrambled, joined
// by plain commas and ended by carriage return and line feed.  A scrambled
// byte always has its top bit set, so commas and line ends never occur inside
// a field.
//
// Reading is forgiving: the file may have gone, been cut short or been
// damaged by hand.  A carriage return, a line feed or the two together end a
// row; a field longer than LongestField is cut there, and the rest of it up
// to the next comma or line end is passed over.  Every field that is
// missing, empty or not plain printable text after unscrambling takes the
// default text of its column, so rows 1..10 always hold four short, drawable
// fields.  Fields past the fourth and lines past the tenth are ignored, and
// no more than ReadLimit bytes are read.  Writing uses the same rules, so
// whatever saveScores writes reads back exactly.
//
// A table that is there but cannot be read is never replaced: it may hold
// the rows of years, and the defaults plus one entry would take their place.
//
// Writing never leaves a half-written table (the file layer writes a scratch
// file and renames it over the table once it is whole and on the disk), and
// a new entry is made under a lock with the table read again under it, so
// two games that end at the same moment both keep their entries.
#include "scores/score_file.h"

#include <cstdio>
#include <string>

#include "platform/backend.h"
#include "platform/files.h"

namespace scores {

const std::string scoreKey = "HARBOUR";

namespace {

constexpr int FirstRow = 1, LastRow = 10;
constexpr size_t FieldCount = 4;
// Ten lines of four longest fields, three commas and a line end need 530
// bytes; a table damaged by hand may hold long runs of anything, which are
// passed over up to this many bytes; the rest of a larger file is never
// looked at.  A recording of a game holds exactly these bytes.
constexpr size_t ReadLimit = platform::MaxTableBytes;

const std::array<std::string, FieldCount> defaultField = {"---", "0", "--", "__-__-____"};

// Where the table lives: the current folder, unless told otherwise.
std::string scoreFolder;
// The table that cannot be read has been told of in this run.
bool toldUnreadable = false;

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

// The plain text of field `field` as it will be kept: cut at LongestField,
// and its default when the rest cannot be stored.
std::string keptText(const std::string& text, size_t field) {
    const std::string cut = text.substr(0, LongestField);
    return storable(cut) ? cut : defaultField[field];
}

std::string tablePath() { return inScoreFolder(ScoreFileName); }

// Standard error has it all; the player, who may have started the game
// from a menu, is told by the host for a few seconds.
void tellUnreadable(const std::string& reason) {
    if (toldUnreadable) return;
    toldUnreadable = true;
    std::fprintf(stderr,
                 "kelpar: the top-ten table %s cannot be read (%s); it is left as it is and "
                 "no new entry is kept\n",
                 tablePath().c_str(), reason.c_str());
    platform::backend().tellPlayer("the top ten cannot be read (" + reason +
                                   "): no new entry is kept");
}

void tellNotSaved(const std::string& reason) {
    std::fprintf(stderr, "kelpar: the top-ten table %s could not be saved (%s); it stays as it was\n",
                 tablePath().c_str(), reason.c_str());
    platform::backend().tellPlayer("the top ten could not be saved (" + reason + ")");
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

// Writes `contents` as the table, the lock already held; says so on
// standard error when that fails.
bool writeTable(const std::string& contents) {
    // No one else writes the table while the lock is held: a scratch file
    // beside it was left by a game that ended in the middle of its save.
    platform::removeLeftScratchFiles(tablePath());
    std::string reason;
    if (!platform::replaceKeptFile(tablePath(), contents, reason)) {
        tellNotSaved(reason);
        return false;
    }
    return true;
}

// Splits the file into rows 1..10 (all 13 rows emptied first).
void storeRows(const std::string& contents) {
    for (size_t f = 0; f < FieldCount; ++f)
        for (std::string& text : column(f)) text.clear();
    std::array<std::string, FieldCount> fields;
    size_t field = 0;
    bool pending = false;   // a row has begun
    int row = FirstRow;
    auto endRow = [&] {
        for (size_t f = 0; f < FieldCount; ++f) {
            scrambleText(fields[f], scoreKey);
            column(f)[size_t(row)] = keptText(fields[f], f);
            fields[f].clear();
        }
        field = 0;
        pending = false;
        ++row;
    };
    for (size_t i = 0; i < contents.size() && row <= LastRow; ++i) {
        const char c = contents[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < contents.size() && contents[i + 1] == '\n') ++i;
            endRow();
            continue;
        }
        pending = true;
        if (c == ',') {
            ++field;
            continue;
        }
        if (field < FieldCount && fields[field].size() < LongestField) fields[field] += c;
    }
    if (pending && row <= LastRow) endRow();
    while (row <= LastRow) endRow();
}

// Reads the table into rows 1..10; a table that cannot be read tells of itself.
platform::KeptFileRead readTable() {
    std::string contents, reason;
    const platform::KeptFileRead read =
        platform::readKeptFile(tablePath(), ReadLimit, contents, reason);
    if (read == platform::KeptFileRead::Unreadable) tellUnreadable(reason);
    storeRows(read == platform::KeptFileRead::Read ? contents : std::string());
    return read;
}

// Whether the table is there but cannot be read, without reading it.
bool unreadable() {
    std::string contents, reason;
    if (platform::readKeptFile(tablePath(), 0, contents, reason) !=
        platform::KeptFileRead::Unreadable)
        return false;
    tellUnreadable(reason);
    return true;
}

std::string tableContents() {
    std::string contents;
    for (int row = FirstRow; row <= LastRow; ++row)
        appendLine(contents, {scoreTable.hiName[row], scoreTable.hiScore[row],
                              scoreTable.hiLevel[row], scoreTable.hiDate[row]});
    return contents;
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

void setScoreFolder(const std::string& folder) {
    scoreFolder = folder;
    toldUnreadable = false;
}

bool createScoreFile() {
    std::string contents, reason;
    // Something that cannot be read is still no missing file: it is left
    // alone rather than replaced.
    if (platform::readKeptFile(tablePath(), 0, contents, reason) != platform::KeptFileRead::Missing)
        return false;
    const platform::KeptFileLock lock(tablePath());
    if (!lock.locked()) {
        tellNotSaved(lock.reason());
        return false;
    }
    // Another game may have made it meanwhile.
    if (platform::readKeptFile(tablePath(), 0, contents, reason) != platform::KeptFileRead::Missing)
        return false;
    return writeTable(defaultContents());
}

bool loadScores() { return readTable() != platform::KeptFileRead::Unreadable; }

bool saveScores() {
    try {
        const platform::KeptFileLock lock(tablePath());
        if (!lock.locked()) {
            tellNotSaved(lock.reason());
            return false;
        }
        if (unreadable()) return false;
        return writeTable(tableContents());
    } catch (...) {   // out of memory: the old table stays
        return false;
    }
}

bool saveNewEntry(const std::function<void()>& addEntry) {
    try {
        const platform::KeptFileLock lock(tablePath());
        if (!lock.locked()) {
            tellNotSaved(lock.reason());
            return false;
        }
        if (readTable() == platform::KeptFileRead::Unreadable) return false;
        addEntry();
        return writeTable(tableContents());
    } catch (...) {   // out of memory: the old table stays
        return false;
    }
}

}  // namespace scores
