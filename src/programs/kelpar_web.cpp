// The game in a web page: the program on the page's machine.  Its folder is
// PageFolder, where the packed data files are unpacked and where the page
// has put back KELPAR.SCR from the browser's storage before the program
// starts (page_facts.h holds the page's paths).
//
// A page opened with a shared game (#watch=...) has put the recording in
// FilmPath instead: the machine plays it as a film, from the table it
// holds, and the browser's storage is neither read nor written.  Otherwise
// the session is recorded in RecordingPath, for the page to share, and the
// game in progress is kept in the browser's storage (kelpar-kept.js, as
// host/kept_game.h keeps it) and brought back when the page opens again.
#include <emscripten.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "host/kept_game.h"
#include "host/key_pointer.h"
#include "host/film_link.h"
#include "host/script.h"
#include "host/script_writer.h"
#include "host/web/page_facts.h"
#include "host/web/web_backend.h"
#include "play/level_start.h"
#include "play/play_loop.h"
#include "scores/score_file.h"
#include "shell/game_flow.h"
#include "shell/kelpar.h"

namespace {

using platform::web::FilmPath;
using platform::web::RecordingPath;
using platform::web::PackedFilmPath;
using platform::web::ShareTextPath;
using platform::web::SharePackedPath;

// The program has ended: the page says so and offers to play again.
EM_JS(void, webProgramEnded, (int status), { kelparPage.ended(status); });
// The film could not be read: the page says why.
EM_JS(void, webFilmRefused, (const char* why), { kelparPage.filmRefused(UTF8ToString(why)); });
// The film plays, made by another version of the game: the page says which.
EM_JS(void, webFilmMaker, (const char* line), { kelparPage.filmMaker(UTF8ToString(line)); });
// A level of the player's own game begins (the page may say a word then).
EM_JS(void, webLevelStarted, (), { kelparPage.levelStarted(); });

// The whole file; `tooLong` when it holds more than the longest film (and
// then no more of it is read).
bool readWhole(const char* path, std::string& text, bool& tooLong) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    text.clear();
    tooLong = false;
    char buffer[4096];
    size_t n;
    while (!tooLong && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, n);
        tooLong = text.size() > platform::web::LongestFilm;
    }
    std::fclose(file);
    if (tooLong) text.clear();
    return true;
}

// The table the film starts with, in the page's folder (never the storage).
bool placeFilmTable(const platform::Script& film) {
    if (film.table == platform::StartTable::Unsaid) return true;
    std::remove(scores::ScoreFileName);
    if (film.table == platform::StartTable::Missing) return true;
    std::FILE* file = std::fopen(scores::ScoreFileName, "wb");
    if (file == nullptr) return false;
    const bool ok = std::fwrite(film.tableBytes.data(), 1, film.tableBytes.size(), file) ==
                    film.tableBytes.size();
    return std::fclose(file) == 0 && ok;
}

bool writeWhole(const char* path, const std::string& bytes) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

// The film's script: a text link's text, or a packed link's inputs
// unpacked.  False with `why` when the link holds neither.
bool filmScript(std::string& text, std::string& why) {
    std::string packed;
    bool tooLong = false;
    const bool isPacked = readWhole(PackedFilmPath, packed, tooLong);
    if (!isPacked && !readWhole(FilmPath, text, tooLong)) return false;
    if (tooLong) {
        why = "the recording is longer than any game (" +
              std::to_string(platform::web::LongestFilm >> 20) + " MiB)";
        return false;
    }
    if (!isPacked) return true;
    if (packed.empty()) {
        why = "the link is damaged";
        return false;
    }
    const int format = platform::filmFormatOf(uint8_t(packed[0]));
    return platform::unpackFilm(format, packed.substr(1), text, why);
}

// The kept game in the browser's storage (kelpar-kept.js).  Whether this
// page keeps it: 0 it does (the page has put what it kept in KeptGamePath),
// 1 another tab of the page does, 2 the storage cannot be had.
EM_JS(int, webKeptStatus, (), { return window.kelparKept ? kelparKept.status() : 2; });
EM_JS(void, webKeptReplace, (const char* text), { kelparKept.replace(UTF8ToString(text)); });
EM_JS(void, webKeptAppend, (const char* text), { kelparKept.append(UTF8ToString(text)); });
EM_JS(void, webKeptDrop, (), { kelparKept.drop(); });
EM_JS(void, webKeptSetAside, (), { kelparKept.setAside(); });
EM_JS(void, webKeptSay, (const char* text), { kelparKept.line(UTF8ToString(text)); });

class PageStore : public platform::KeptStore {
public:
    bool replace(const std::string& text, std::string&) override {
        webKeptReplace(text.c_str());
        return true;
    }
    bool append(const std::string& lines, std::string&) override {
        webKeptAppend(lines.c_str());
        return true;
    }
    void drop() override { webKeptDrop(); }
};

PageStore pageStore;
std::unique_ptr<platform::KeptGame> keeper;
platform::web::WebBackend* theBackend = nullptr;
constexpr const char* ResumeFolder = "/tmp/kelpar-resume";

// A game begins: it is kept; it is over: it is dropped.  The games the way
// back of a resumed one goes through are kept already.
void gameMoment(shell::GameMoment moment) {
    if (!keeper || theBackend->replaying()) return;
    if (moment == shell::GameMoment::Begins)
        keeper->gameBegins();
    else
        keeper->gameOver();
}

// Before the program starts (after open): the kept game comes back, or the
// session is kept from its start.  `table` is what it starts with.
void settleKeptGame(platform::web::WebBackend& backend, platform::TableAtStart& table) {
    const int status = webKeptStatus();
    if (status == 1)
        webKeptSay("Another tab keeps its game in progress: this one plays a new game that is "
                   "not kept.");
    if (status != 0) return;
    keeper = std::make_unique<platform::KeptGame>(pageStore);
    std::string text;
    bool tooLong = false;
    platform::KeptRecording kept;
    if (readWhole(platform::web::KeptGamePath, text, tooLong)) kept = platform::parseKeptGame(text);
    if (tooLong) {
        kept.kind = platform::KeptRecording::Kind::SetAside;
        kept.reason = "it is too large";
    }
    if (kept.kind == platform::KeptRecording::Kind::SetAside) {
        webKeptSetAside();
        webKeptSay(("The kept game could not be brought back (" + kept.reason +
                    "): it was set aside, and a new game begins.")
                       .c_str());
    }
    if (kept.kind != platform::KeptRecording::Kind::Resume) {
        keeper->begin(backend.wallClockAtStart(), table);
        backend.keepWith(keeper.get());
        return;
    }
    // The way back starts from the kept table, in a folder of its own; from
    // where the game was on, the table is the page's again.
    table = {kept.script.table, kept.script.tableBytes, ""};
    std::error_code ignored;
    std::filesystem::create_directories(ResumeFolder, ignored);
    const std::string scratchTable = std::string(ResumeFolder) + "/" + scores::ScoreFileName;
    std::remove(scratchTable.c_str());
    if (kept.script.table == platform::StartTable::Given)
        writeWhole(scratchTable.c_str(), kept.script.tableBytes);
    if (kept.script.table != platform::StartTable::Unsaid) scores::setScoreFolder(ResumeFolder);
    keeper->resume(kept.text, kept.reachedMicros);
    backend.setStartClock(kept.script.clock);
    backend.resumeFrom(kept.script, kept.reachedMicros, [] {
        scores::setScoreFolder("");
        std::remove((std::string(ResumeFolder) + "/" + scores::ScoreFileName).c_str());
    });
    backend.keepWith(keeper.get());
}

}  // namespace

// The page shares a recording: ShareTextPath's script packed into
// SharePackedPath (its version byte, then the inputs, for the page to
// deflate).  0 when it is done; else the reason is in SharePackedPath.
extern "C" EMSCRIPTEN_KEEPALIVE int kelparWebPackFilm() {
    std::string text, error;
    platform::Script script;
    bool tooLong = false;
    if (!readWhole(ShareTextPath, text, tooLong) || tooLong) error = "the recording could not be read";
    else if (!platform::parseScript(text, script, error)) error = "it is no recording: " + error;
    if (!error.empty()) {
        writeWhole(SharePackedPath, error);
        return 1;
    }
    return writeWhole(SharePackedPath, char(platform::filmVersionByte(platform::FilmFormat)) +
                                           platform::packFilm(script))
               ? 0
               : 1;
}

int main() {
    if (chdir(platform::web::PageFolder) != 0) std::perror("kelpar");
    platform::web::WebBackend backend;
    std::string filmText, error;
    if (filmScript(filmText, error) || !error.empty()) {
        platform::Script film;
        if (!error.empty() || !platform::parseScript(filmText, film, error)) {
            webFilmRefused(error.c_str());
            return 2;
        }
        // A film of a newer game is not played: its inputs would go out of
        // step; one of an older game plays, and the page says whose it is.
        if (film.madeBy.said() && film.madeBy.program != platform::ProgramName) {
            webFilmRefused(("it was made by " + film.madeBy.program + ", not by KELPAR").c_str());
            return 2;
        }
        if (platform::madeByNewer(film.madeBy)) {
            webFilmRefused(("it was made by " + film.madeBy.program + " " + film.madeBy.version +
                            ", newer than this page's " + platform::programVersion())
                               .c_str());
            return 2;
        }
        if (const std::string other = platform::otherMaker(film.madeBy); !other.empty())
            webFilmMaker(("This film was made by " + film.madeBy.program + " " +
                          film.madeBy.version + ".").c_str());
        if (!placeFilmTable(film)) {
            webFilmRefused("the recording's table could not be set out");
            return 2;
        }
        backend.watch(std::move(film));
        play::setLevelStartHook([] {
            if (auto* b = platform::web::openBackend()) b->levelBegins();
        });
    } else {
        platform::setPointerStops(play::keyboardPointerStops());
        play::setLevelStartHook([] { webLevelStarted(); });
    }
    platform::TableAtStart table = platform::tableAtStart(scores::ScoreFileName);
    backend.open();
    theBackend = &backend;
    if (!backend.watching()) {
        // A film never reads or writes the kept game.
        settleKeptGame(backend, table);
        shell::setGameMomentHook(gameMoment);
        std::string error;
        if (!backend.recordTo(RecordingPath, error, table))
            std::fprintf(stderr, "%s\n", error.c_str());
    }
    platform::setBackend(&backend);
    const int status = shell::runProgram();
    platform::setBackend(nullptr);
    backend.close();
    webProgramEnded(status);
    return status;
}
