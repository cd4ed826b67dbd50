// The game in a web page: the program on the page's machine.  Its folder is
// PageFolder, where the packed data files are unpacked and where the page
// has put back KELPAR.SCR from the browser's storage before the program
// starts (page_facts.h holds the page's paths).
//
// A page opened with a shared game (#watch=...) has put the recording in
// FilmPath instead: the machine plays it as a film, from the table it
// holds, and the browser's storage is neither read nor written.  Otherwise
// the session is recorded in RecordingPath, for the page to share.
#include <emscripten.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/backend.h"
#include "host/key_pointer.h"
#include "host/film_link.h"
#include "host/script.h"
#include "host/script_writer.h"
#include "host/web/page_facts.h"
#include "host/web/web_backend.h"
#include "play/level_start.h"
#include "play/play_loop.h"
#include "scores/score_file.h"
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
    const platform::TableAtStart table = platform::tableAtStart(scores::ScoreFileName);
    backend.open();
    if (!backend.watching()) {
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
