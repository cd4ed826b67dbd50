// libFuzzer target: whole games from random input.
//
// The input becomes a script of clicks (mostly on board cells and panel
// buttons), keys (the ones the game's screens read, and others) and pauses;
// the real program runs it on the headless machine in a folder with the
// data files, for at most a few virtual minutes.  Whatever the input, the
// program must neither crash nor touch memory it does not own, and the score
// file must always read back as ten rows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "host/headless/headless_backend.h"
#include "scores/score_file.h"
#include "shell/kelpar.h"

namespace fs = std::filesystem;
using namespace platform;
using namespace platform::headless;

namespace {

struct Key {
    int ascii, scan;
};
// Esc, Y, N, Enter, space, letters, the cursor and page keys, Backspace,
// Delete, Insert, Ctrl-V, Ctrl-Q and a digit.
constexpr Key Keys[] = {{27, 1},  {121, 21}, {110, 49}, {13, 28}, {32, 57}, {97, 30},
                        {66, 48}, {0, 72},   {0, 80},   {0, 73},  {0, 81},  {0, 75},
                        {0, 77},  {8, 14},   {0, 83},   {0, 82},  {22, 47}, {17, 16},
                        {0, 71},  {0, 79},   {49, 2},   {89, 21}, {78, 49}, {0, 115}};

// The middles of the seven panel buttons.
constexpr int Buttons[][2] = {{170, 40}, {360, 330}, {360, 310}, {260, 310},
                              {460, 310}, {260, 330}, {460, 330}};

void require(bool condition) {
    if (!condition) std::abort();
}

fs::path gameDir;

void removeGameDir() {
    std::error_code ignored;
    fs::current_path(fs::temp_directory_path(), ignored);
    fs::remove_all(gameDir, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A folder of its own with the data files the build made.
    const fs::path dir = fs::temp_directory_path() / ("kelpar-fuzz-game-" + std::to_string(getpid()));
    fs::create_directories(dir);
    gameDir = dir;
    std::atexit(removeGameDir);
    for (const char* name : {"KELPAR.OV1", "KELPAR.OV2", "KELPAR.OV4", "KELPAR.OV5",
                             "KELPAR.OV7", "KELPAR.JFT"})
        fs::copy_file(fs::path(KELPAR_DATA_DIR) / name, dir / name,
                      fs::copy_options::overwrite_existing);
    fs::current_path(dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Script script;
    // The first byte: a first run (no score file) or a later one, and the
    // time of day (some games run across midnight).
    std::error_code ignored;
    if (size > 0 && (data[0] & 1)) fs::remove(scores::ScoreFileName, ignored);
    if (size > 0 && (data[0] & 2)) script.clock = {23, 59, 50, 0, 12, 31, 1999};

    int64_t at = 0;
    for (size_t i = 1; i + 3 < size && script.events.size() < 4000; i += 4) {
        at += int64_t(data[i]) * 20'000;   // up to 5 s between events
        ScriptEvent e;
        e.atMicros = at;
        e.line = int(i);
        const uint8_t a = data[i + 2], b = data[i + 3];
        switch (data[i + 1] % 8) {
        case 0: case 1: case 2: case 3:   // a board cell
            e.kind = EventKind::Click;
            e.x = 235 + 41 * (a % 9) + 5 + b % 31;
            e.y = 25 + 31 * ((a / 9) % 8) + 3 + b % 25;
            break;
        case 4:   // a panel button
            e.kind = EventKind::Click;
            e.x = Buttons[a % 7][0];
            e.y = Buttons[a % 7][1];
            break;
        case 5:   // anywhere, either button
            e.kind = EventKind::Click;
            e.x = a * 639 / 255;
            e.y = b * 348 / 255;
            e.button = (a ^ b) & 1 ? platform::MouseButton::Right : platform::MouseButton::Left;
            break;
        case 6:
            e.kind = EventKind::Key;
            e.ascii = Keys[a % std::size(Keys)].ascii;
            e.scan = Keys[a % std::size(Keys)].scan;
            break;
        default:
            e.kind = EventKind::Move;
            e.x = a * 639 / 255;
            e.y = b * 348 / 255;
            break;
        }
        script.events.push_back(e);
    }
    RunOptions options;
    options.limitSeconds = double(at) / 1e6 + 60;
    runHeadless(script, options, shell::runProgram);

    scores::loadScores();
    for (int row = 1; row <= 10; ++row) require(!scores::scoreTable.hiScore[size_t(row)].empty());
    return 0;
}
