// The score server as the tests meet it: the real kelpar-scores started on
// 127.0.0.1 with a scratch SQLite file, or with a PostgreSQL cluster the test
// program starts itself in a scratch folder (as an unprivileged user when it
// runs as root), and real recordings made with the runner.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace servertest {

enum class Backend { Sqlite, Postgres };

// A database of its own for one test: a new SQLite file or a new database
// in the program's PostgreSQL cluster (started on first use, stopped at exit).
std::string freshDatabase(Backend backend, const std::string& scratch);

// A running kelpar-scores; stopped (SIGTERM) when the object goes.
class ServerProcess {
public:
    ServerProcess(const std::string& database, const std::vector<std::string>& extraArgs,
                  const std::string& logPath);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    int port() const { return listeningPort; }
    // Ends it at once, as a crash or an administrator's kill -9 would.
    void killHard();

private:
    pid_t pid = -1;
    int listeningPort = 0;
};

struct Answer {
    int status = 0;            // 0 when no answer came
    std::string body;
    std::string retryAfter;    // the Retry-After header
    std::string contentType;
    std::string allowOrigin;   // Access-Control-Allow-Origin
    std::string error;         // why no answer came
};
Answer post(int port, const std::string& path, const std::string& body,
            const std::string& origin = "", const std::string& type = "text/plain");
Answer get(int port, const std::string& path, const std::string& origin = "");

// A whole game as the game records it: started on a first run (`table
// none`), the boat left to sink on the first level, KJP typed at the top
// ten and no to playing again.  `start` gives its clock and date lines.
struct Recording {
    std::string text;
    std::string initials;
    long long score = 0;       // as the runner's replay of it left the top ten
    int level = 0;
};
const Recording& sunkBoatGame();
// The same game from another start (its clock and date lines), with the
// runner's own replay's row.
Recording sunkBoatGameFrom(const std::string& clockLine, const std::string& dateLine);

}  // namespace servertest
