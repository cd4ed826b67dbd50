// libFuzzer target: the score file loaded from arbitrary bytes.
//
// Whatever the file holds, loading gives rows 1..10 of four fields, each 1 to
// 12 printable characters, and empty rows 0, 11 and 12.  Saving that table
// and loading it again gives the same table.
//
// The target works in a folder of its own, so give it corpus folders by
// absolute paths:
//   fuzz_scores -runs=20000 $PWD/corpus/scores
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "scores/score_file.h"

using scores::scoreTable;

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

bool usable(const std::string& text) {
    if (text.empty() || text.size() > 12) return false;
    for (unsigned char c : text)
        if (c < 32 || c > 126) return false;
    return true;
}

char workFolder[] = "/tmp/kelpar-fuzz-scores-XXXXXX";

void removeWorkFolder() {
    std::error_code error;
    std::filesystem::remove_all(workFolder, error);
}

// A folder of its own for the whole run, made at the first call and removed
// at the end.
void enterWorkFolder() {
    static bool entered = false;
    if (entered) return;
    require(mkdtemp(workFolder) != nullptr);
    require(chdir(workFolder) == 0);
    std::atexit(removeWorkFolder);
    entered = true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    enterWorkFolder();
    std::FILE* file = std::fopen(scores::ScoreFileName, "wb");
    require(file != nullptr);
    require(std::fwrite(data, 1, size, file) == size);
    require(std::fclose(file) == 0);

    scores::loadScores();
    for (int row = 0; row <= 12; ++row) {
        for (const auto* column : {&scoreTable.hiName, &scoreTable.hiScore, &scoreTable.hiLevel,
                                   &scoreTable.hiDate}) {
            const std::string& text = (*column)[row];
            require(row >= 1 && row <= 10 ? usable(text) : text.empty());
        }
    }

    const scores::ScoreTable loaded = scoreTable;
    require(scores::saveScores());
    scores::loadScores();
    for (int row = 0; row <= 12; ++row) {
        require(scoreTable.hiName[row] == loaded.hiName[row]);
        require(scoreTable.hiScore[row] == loaded.hiScore[row]);
        require(scoreTable.hiLevel[row] == loaded.hiLevel[row]);
        require(scoreTable.hiDate[row] == loaded.hiDate[row]);
    }
    return 0;
}
