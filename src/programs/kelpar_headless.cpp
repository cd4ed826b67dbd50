// kelpar-headless [--script FILE] [--tones FILE] [--limit SECONDS]
// kelpar-headless --share FILE BASE_URL
// kelpar-headless --send FILE URL
// kelpar-headless --help | --version
//
// Runs the program on the headless machine in the current directory (its data
// read from there, or from the installed share/games/kelpar beside games/).  Prints
// "ended T" (virtual seconds) and exits with the program's status when it
// ends, or "limit T" and exits 3 when virtual time passes the limit (default
// 7200 s).  A bad command line or script exits 2 with a message on stderr.
//
// `--script -` reads the script from standard input as the run goes: time
// moves up to the next line's time only once that line has arrived, and
// every shot or dump is answered with "at T dumped FILE" on standard output
// before the next line is read, so that a program can watch the screen and
// decide its next input.  A bad line then stops the run with status 2.
//
// --share prints the link that plays the recorded game FILE in the page at
// BASE_URL: BASE_URL#watch= and the script compressed with raw deflate, in
// base64url.
//
// --send posts the recorded game FILE to the shared table's server at URL,
// which replays it, and prints the row it kept (exit 1 when it refused it).
//
// A script with a `table` line (a recorded game) runs from that table in a
// scratch folder of its own, removed at the end: the table of the folder it
// runs in, or of the user's data folder, is neither read nor written.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include <zlib.h>

#include "host/base64.h"
#include "host/headless/headless_backend.h"
#include "host/film_link.h"
#include "host/script.h"
#include "host/web/page_facts.h"
#include "scores/score_file.h"
#include "server/send.h"
#include "shell/file_places.h"
#include "shell/kelpar.h"

namespace {

constexpr int ExitBadUse = 2;
constexpr int ExitLimit = 3;
constexpr int ExitFailed = 1;
// A script of a whole game is some kB; a file past this is no script.
constexpr long long LongestScript = 64LL << 20;

const char* const usageText =
    "usage: kelpar-headless [--script FILE] [--tones FILE] [--limit SECONDS]\n"
    "       kelpar-headless --share FILE BASE_URL\n"
    "       kelpar-headless --send FILE URL\n"
    "       kelpar-headless --help | --version\n";

const char* const helpText =
    "Runs KELPAR without a window, on virtual time, driven by a script.\n"
    "\n"
    "  --script FILE     the keys, clicks and shots to play (- for standard input,\n"
    "                    read as the run goes); without it the program runs alone\n"
    "  --tones FILE      log every tone as START FREQUENCY DURATION\n"
    "  --limit SECONDS   stop at this virtual time (default 7200), exit status 3\n"
    "  --help            this text\n"
    "  --version         the version\n"
    "  --share FILE URL  print the link that plays the recorded game FILE in the\n"
    "                    page at URL\n"
    "  --send FILE URL   send the recorded game FILE to the shared table at URL\n"
    "                    (kelpar-scores), which replays it; prints its row\n"
    "\n"
    "A script line is one of (times in virtual seconds, in time order):\n"
    "  made-by PROGRAM VERSION   who made the recording (every recording has it);\n"
    "                       a recording of another version is replayed, with a word\n"
    "                       on standard error\n"
    "  clock HH:MM:SS.CC    date MM-DD-YYYY    nomouse\n"
    "  table none|empty|BASE64   the top-ten table the run starts with, kept in a\n"
    "                       scratch folder of the run's own\n"
    "  at T key ASCII SCAN  at T type TEXT     at T move X Y\n"
    "  at T click X Y [left|right]             at T close\n"
    "  at T shot FILE.png   at T dump FILE\n"
    "The settings lines (made-by, clock, date, nomouse, table) come before the first\n"
    "'at' line.  Prints 'ended T' and exits with the program's status when it ends.\n";

int usage(const std::string& problem) {
    std::cerr << "kelpar-headless: " << problem << "\n" << usageText;
    return ExitBadUse;
}

// The whole file; false with the system's reason when it cannot be read
// (a folder opens on some systems but fails on the first read).
bool readFile(const std::string& path, std::string& text, std::string& reason) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        reason = std::strerror(errno);
        return false;
    }
    text.clear();
    char buffer[4096];
    size_t n;
    bool tooLong = false;
    while (!tooLong && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, n);
        tooLong = (long long)text.size() > LongestScript;
    }
    const bool failed = std::ferror(file) != 0;
    if (failed) reason = std::strerror(errno);
    if (tooLong) reason = "it is longer than 64 MiB";
    std::fclose(file);
    if (tooLong) text.clear();
    return !failed && !tooLong;
}

bool parseLimit(const std::string& text, double& seconds) {
    if (text.empty()) return false;
    char* end = nullptr;
    seconds = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && seconds >= 0 && seconds <= 1e9;
}

// The bytes of `text` compressed with raw deflate (no zlib header), as the
// page's DecompressionStream("deflate-raw") reads them.
bool rawDeflate(const std::string& text, std::string& packed) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    packed.resize(deflateBound(&stream, static_cast<uLong>(text.size())));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    const int result = deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return result == Z_STREAM_END;
}

// --share FILE BASE_URL: the link, once the file has read as a script.
int share(const std::string& path, std::string baseUrl) {
    std::string text, error, reason, packed;
    if (!readFile(path, text, reason)) {
        std::cerr << "kelpar-headless: cannot read script " << path << ": " << reason << "\n";
        return ExitBadUse;
    }
    platform::Script script;
    if (!platform::parseScript(text, script, error)) {
        std::cerr << "kelpar-headless: " << path << ": " << error << "\n";
        return ExitBadUse;
    }
    if (baseUrl.empty()) return usage("--share wants the address of the page");
    baseUrl = baseUrl.substr(0, baseUrl.find('#'));
    // The packed link: its version byte, then the packed inputs deflated.
    if (!rawDeflate(platform::packFilm(script), packed)) {
        std::cerr << "kelpar-headless: cannot compress " << path << "\n";
        return 1;
    }
    const std::string link =
        baseUrl + platform::web::WatchPrefix +
        platform::base64Encode(char(platform::filmVersionByte(platform::FilmFormat)) + packed,
                               platform::Base64Alphabet::Url);
    std::printf("%s\n", link.c_str());
    if (link.size() > platform::LinkLengthChatAppsKeep)
        std::fprintf(stderr,
                     "kelpar-headless: the link is %zu characters long; chat apps may cut a link "
                     "over %zu, so send the recording itself where it must arrive whole\n",
                     link.size(), platform::LinkLengthChatAppsKeep);
    return 0;
}

// A folder of the run's own for the table a script brings, gone at the end.
class ScratchTable {
public:
    ~ScratchTable() {
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
    // False with the reason when the folder or its table cannot be made.
    bool make(const platform::Script& script, std::string& reason) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") +
                              "/kelpar-replay-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            reason = std::strerror(errno);
            return false;
        }
        folder = pattern;
        if (script.table != platform::StartTable::Given) return true;
        const std::string path = folder + "/" + scores::ScoreFileName;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        bool ok = file != nullptr &&
                  std::fwrite(script.tableBytes.data(), 1, script.tableBytes.size(), file) ==
                      script.tableBytes.size();
        if (file != nullptr) ok = std::fclose(file) == 0 && ok;
        if (!ok) reason = "cannot write " + path;
        return ok;
    }
    std::string folder;
};

}  // namespace

int main(int argc, char** argv) {
    std::string scriptPath, tonesPath;
    platform::headless::RunOptions options;
    if (argc >= 2 && std::string(argv[1]) == "--send") {
        if (argc != 4) return usage("--send wants a recorded game and the table's address");
        std::string text, reason;
        if (!readFile(argv[2], text, reason)) {
            std::cerr << "kelpar-headless: cannot read " << argv[2] << ": " << reason << "\n";
            return ExitBadUse;
        }
        return server::sendRecording(text, argv[3], std::cout, std::cerr);
    }
    if (argc >= 2 && std::string(argv[1]) == "--share") {
        if (argc != 4) return usage("--share wants a script file and the address of the page");
        return share(argv[2], argv[3]);
    }
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            std::cout << usageText << helpText;
            return 0;
        }
        if (option == "--version") {
            std::cout << "kelpar-headless " << KELPAR_VERSION << "\n";
            return 0;
        }
        if (option != "--script" && option != "--tones" && option != "--limit")
            return usage("unknown option '" + option + "'");
        if (i + 1 >= argc) return usage(option + " needs a value");
        const std::string value = argv[++i];
        if (option == "--script")
            scriptPath = value;
        else if (option == "--tones")
            tonesPath = value;
        else if (!parseLimit(value, options.limitSeconds))
            return usage("--limit wants a number of seconds, got '" + value + "'");
    }

    platform::Script script;
    platform::headless::StreamFeed live(std::cin, std::cout);
    if (scriptPath == "-") {
        std::string error;
        if (!live.readStart(script, error)) {
            std::cerr << "kelpar-headless: -: " << error << "\n";
            return ExitBadUse;
        }
        options.feed = &live;
    } else if (!scriptPath.empty()) {
        std::string text, error, reason;
        if (!readFile(scriptPath, text, reason)) {
            std::cerr << "kelpar-headless: cannot read script " << scriptPath << ": " << reason
                      << "\n";
            return ExitBadUse;
        }
        if (!platform::parseScript(text, script, error)) {
            std::cerr << "kelpar-headless: " << scriptPath << ": " << error << "\n";
            return ExitBadUse;
        }
    }

    std::ofstream tones;
    if (!tonesPath.empty()) {
        tones.open(tonesPath);
        if (!tones) {
            std::cerr << "kelpar-headless: cannot write tone log " << tonesPath << "\n";
            return ExitBadUse;
        }
    }

    if (const std::string other = platform::otherMaker(script.madeBy); !other.empty())
        std::cerr << "kelpar-headless: " << (scriptPath == "-" ? "-" : scriptPath) << ": " << other
                  << "\n";

    ScratchTable scratch;
    if (script.table != platform::StartTable::Unsaid) {
        std::string reason;
        if (!scratch.make(script, reason)) {
            std::cerr << "kelpar-headless: no scratch folder for the script's table: " << reason
                      << "\n";
            return 1;
        }
    }
    // The current folder, else the installed data.
    const shell::FilePlaces places = shell::settleFilePlaces(false, scratch.folder);
    if (!places.found) std::fputs(shell::missingDataReport(places).c_str(), stderr);
    platform::headless::RunResult result;
    try {
        result = platform::headless::runHeadless(script, options, shell::runProgram);
    } catch (const platform::headless::ScriptError& bad) {
        std::cout.flush();
        std::cerr << "kelpar-headless: -: " << bad.message << "\n";
        return ExitBadUse;
    }

    bool tonesLost = false;
    if (tones.is_open()) {
        platform::headless::writeToneLog(result.tones, tones);
        tones.close();
        tonesLost = tones.fail();
    }
    std::cout.flush();
    std::printf("%s %.2f\n", result.limitReached ? "limit" : "ended", result.endMicros / 1e6);
    // A driver that reads the answers of a live run must have had them all.
    const bool answersLost = std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || !std::cout;
    if (tonesLost) {
        std::cerr << "kelpar-headless: the tone log " << tonesPath
                  << " could not be written completely\n";
        return ExitFailed;
    }
    if (result.unwritten > 0) {
        std::cerr << "kelpar-headless: " << result.unwritten
                  << (result.unwritten == 1 ? " shot or dump" : " shots or dumps")
                  << " of the script could not be written\n";
        return ExitFailed;
    }
    if (answersLost) {
        std::cerr << "kelpar-headless: the run's output could not be written: "
                  << std::strerror(errno) << "\n";
        return ExitFailed;
    }
    return result.limitReached ? ExitLimit : result.status;
}
