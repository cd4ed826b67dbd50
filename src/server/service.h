// The shared table's HTTP service:
//
//   POST /api/games         a recording; replayed, kept when it ends a game
//   GET  /api/table         the best rows of all time (?day=YYYY-MM-DD: of that
//                           day's sea; ?limit=N, at most 100)
//   GET  /api/games/ID      the recording of a row, as text
//   GET  /api/daily         today's (UTC) start clock and date
//
// It reads nothing of a request but its body, the query parameters named
// here and, for CORS, its Origin; it logs each request without its body.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "server/store.h"

namespace server {

struct Settings {
    std::string host = "127.0.0.1";
    int port = 8090;                    // 0: any free port
    int replays = 0;                    // replays at once (0: one a processor)
    int queue = 0;                      // recordings waiting for a replay (0: four a replay)
    int submissionsPerMinute = 30;      // from one address (0: no limit)
    std::vector<std::string> origins;   // the pages that may call it from a browser
};

// Serves until stop() (or a SIGTERM or SIGINT when `stopOnSignals`); `self`
// is the server's own program, which replays run as.  `listening` is told
// the port once it is bound.  False with `error` when it cannot listen.
class Service {
public:
    Service(Settings settings, Store& store, std::string self);
    ~Service();
    bool run(const std::function<void(int port)>& listening, std::string& error);
    void stop();

private:
    struct Parts;
    Parts* parts;
};

// The JSON of a kept row, as POST /api/games answers it.
std::string gameJson(const StoredGame& game);

}  // namespace server
