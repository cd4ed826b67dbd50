// kelpar-scores [--listen HOST:PORT] [--database URL] [--origin URL]...
//               [--replays N] [--queue N] [--rate N]
// kelpar-scores --help | --version
//
// The shared table's server: every recording sent to it is played again on
// the headless machine, and a game is kept, with the initials, score and
// level it reached, only when the replay reaches its end.  The table lives in
// SQLite (sqlite:PATH, by default $XDG_DATA_HOME/kelpar/scores.db) or in
// PostgreSQL (postgresql://...).  Prints "kelpar-scores: listening on
// http://HOST:PORT" once it listens; a SIGTERM or SIGINT ends it.
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "server/limits.h"
#include "server/replay.h"
#include "server/service.h"
#include "server/store.h"

namespace {

constexpr int ExitBadUse = 2;

const char* const usageText =
    "usage: kelpar-scores [--listen HOST:PORT] [--database URL] [--origin URL]...\n"
    "                     [--replays N] [--queue N] [--rate N]\n"
    "       kelpar-scores --help | --version\n";

const char* const helpText =
    "Serves KELPAR's shared table: every game sent to it is replayed, and kept\n"
    "only with the score the replay reaches.\n"
    "\n"
    "  --listen HOST:PORT   where to listen (default 127.0.0.1:8090; port 0: any)\n"
    "  --database URL       sqlite:PATH or postgresql://... (default\n"
    "                       sqlite:$XDG_DATA_HOME/kelpar/scores.db)\n"
    "  --origin URL         a page that may use the table from a browser (CORS);\n"
    "                       give it once for each\n"
    "  --replays N          replays at once (default: one a processor)\n"
    "  --queue N            recordings that may wait for a replay (default: four\n"
    "                       a replay); more are answered 503\n"
    "  --rate N             recordings a minute from one address (default 30; 0:\n"
    "                       no limit); more are answered 429\n"
    "  --help               this text\n"
    "  --version            the version\n"
    "\n"
    "POST /api/games (a recording), GET /api/table[?day=YYYY-MM-DD][&limit=N],\n"
    "GET /api/games/ID, GET /api/daily.\n";

int usage(const std::string& problem) {
    std::cerr << "kelpar-scores: " << problem << "\n" << usageText;
    return ExitBadUse;
}

bool parseCount(const std::string& text, int low, int high, int& value) {
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::stoi(text);
    return value >= low && value <= high;
}

bool parseListen(const std::string& text, server::Settings& settings) {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    settings.host = host;
    return parseCount(text.substr(colon + 1), 0, 65535, settings.port);
}

// The server's own program, which each replay runs as.
std::string ownProgram() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    path[n] = '\0';
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--replay-child") return server::replayChild(argv[2]);

    server::Settings settings;
    std::string database =
        server::defaultDatabaseUrl(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            std::cout << usageText << helpText;
            return 0;
        }
        if (option == "--version") {
            std::cout << "kelpar-scores " << KELPAR_VERSION << "\n";
            return 0;
        }
        if (option != "--listen" && option != "--database" && option != "--origin" &&
            option != "--replays" && option != "--queue" && option != "--rate")
            return usage("unknown option '" + option + "'");
        if (i + 1 >= argc) return usage(option + " needs a value");
        const std::string value = argv[++i];
        if (option == "--listen") {
            if (!parseListen(value, settings))
                return usage("--listen wants HOST:PORT, got '" + value + "'");
        } else if (option == "--database") {
            database = value;
        } else if (option == "--origin") {
            settings.origins.push_back(value);
        } else if (option == "--replays") {
            if (!parseCount(value, 1, 1024, settings.replays))
                return usage("--replays wants a number from 1 to 1024, got '" + value + "'");
        } else if (option == "--queue") {
            if (!parseCount(value, 1, 100000, settings.queue))
                return usage("--queue wants a number from 1 to 100000, got '" + value + "'");
        } else if (!parseCount(value, 0, 1000000, settings.submissionsPerMinute)) {
            return usage("--rate wants a number of recordings a minute, got '" + value + "'");
        }
    }
    if (database.empty()) return usage("no HOME or XDG_DATA_HOME: give --database");

    const std::string self = ownProgram();
    if (self.empty()) {
        std::cerr << "kelpar-scores: cannot find its own program file\n";
        return 1;
    }
    std::unique_ptr<server::Store> store;
    try {
        store = std::make_unique<server::Store>(server::connect(database));
    } catch (const server::StoreError& failed) {
        std::cerr << "kelpar-scores: " << failed.what() << "\n";
        return 1;
    }

    // SIGTERM and SIGINT are taken by a thread of their own, which stops
    // the service; a client gone away is no signal.
    signal(SIGPIPE, SIG_IGN);
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGTERM);
    sigaddset(&stopping, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);

    server::Service service(settings, *store, self);
    std::thread stopper([&] {
        int received = 0;
        sigwait(&stopping, &received);
        if (received == SIGTERM || received == SIGINT) service.stop();
    });
    std::string error;
    const bool ran = service.run(
        [&](int port) {
            std::printf("kelpar-scores: listening on http://%s:%d\n", settings.host.c_str(), port);
            std::fflush(stdout);
        },
        error);
    if (!ran) std::cerr << "kelpar-scores: " << error << "\n";
    // The signal thread ends with the signal it waits for.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    return ran ? 0 : 1;
}
