// KELPAR.OV4 (the game directions), KELPAR.OV5 (the catalogue) and
// KELPAR.OV7 (the boat facts), made from the plain-text sources in the
// assets folder.  The sources may end their lines in LF or CRLF; the data
// files always end every line in CR LF.  A source that breaks the rules of
// the screens that show it is refused with the file, line and reason.
#include "data_files.h"

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/text_lines.h"

namespace assets {

namespace {

struct TextRules {
    const char* source;      // file name in the assets folder
    const char* target;      // data file written
    size_t maxLength;        // characters a line can show
    size_t minLines, maxLines;
    bool needsHeading;       // at least one "#" line
};

// The viewer keeps 71 characters of at most 176 lines; a boat fact is four
// lines of at most 40 characters in the facts window, 33 facts in all.
constexpr TextRules kDirections = {"directions.txt", "KELPAR.OV4", 71, 1, 176, true};
constexpr TextRules kCatalogue = {"catalog.txt", "KELPAR.OV5", 71, 1, 176, true};
constexpr TextRules kBoatFacts = {"boatfacts.txt", "KELPAR.OV7", 40, 132, 132, false};

bool fail(const std::string& where, const std::string& why) {
    std::cerr << "kelpar-assets: " << where << ": " << why << "\n";
    return false;
}

bool makeTextFile(const std::string& assetsDir, const std::string& outDir, const TextRules& rules) {
    std::string sourcePath = assetsDir + "/" + rules.source;
    std::vector<std::string> lines;
    if (!platform::readTextLines(sourcePath, platform::NoLimit, platform::NoLimit, lines)) return fail(sourcePath, "cannot read");

    bool heading = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        std::string where = sourcePath + " line " + std::to_string(i + 1);
        for (size_t k = 0; k < line.size(); ++k) {
            unsigned char c = static_cast<unsigned char>(line[k]);
            if (c < 32 || c > 126)
                return fail(where, "character " + std::to_string(c) + " in column " +
                                       std::to_string(k + 1) + " is not printable ASCII");
        }
        if (line.size() > rules.maxLength)
            return fail(where, std::to_string(line.size()) + " characters, at most " +
                                   std::to_string(rules.maxLength) + " are shown");
        if (!line.empty() && line[0] == '#') heading = true;
    }
    if (lines.size() < rules.minLines || lines.size() > rules.maxLines) {
        std::string wanted = rules.minLines == rules.maxLines
                                 ? "exactly " + std::to_string(rules.minLines)
                                 : std::to_string(rules.minLines) + " to " + std::to_string(rules.maxLines);
        return fail(sourcePath, std::to_string(lines.size()) + " lines, " + wanted + " wanted");
    }
    if (rules.needsHeading && !heading) return fail(sourcePath, "no \"#\" heading line");

    std::string targetPath = outDir + "/" + rules.target;
    std::ofstream out(targetPath, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) out << line << "\r\n";
    out.close();
    if (!out) return fail(targetPath, "cannot write");
    return true;
}

}  // namespace

bool writeTexts(const std::string& assetsDir, const std::string& outDir) {
    for (const TextRules* rules : {&kDirections, &kCatalogue, &kBoatFacts})
        if (!makeTextFile(assetsDir, outDir, *rules)) return false;
    return true;
}

}  // namespace assets
