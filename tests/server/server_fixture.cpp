/*
 * Starts real kelpar-scores processes against scratch databases, talks HTTP to them and makes game
 * recordings to send. A test takes a database URL from freshDatabase, hands it to a ServerProcess,
 * and then calls post or get with the port that process reported. The PostgreSQL cluster behind
 * some of those URLs is one per test program and is shared by its tests, which are kept apart by
 * database name. Recordings come from runs of the headless game, whose tones give the times for
 * the scripted keys.
 */
#include "server/server_fixture.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

#include "scores/score_file.h"
#include "server/replay.h"
#include "support/run_headless.h"
#include "support/tone_log.h"

// POSIX leaves this declaration to the program; posix_spawn below needs it to pass the tests'
// environment on to the server.
extern char** environ;

namespace fs = std::filesystem;

namespace servertest {

namespace {

// Binds to port 0 so that the kernel picks an unused loopback port, reads the choice back with
// getsockname, and closes the socket so that PostgreSQL can bind the port itself.
int freePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    close(s);
    return ntohs(address.sin_port);
}

// A command's exit status, quiet.
int shell(const std::string& command) {
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    // A shell ended by a signal has no exit status; -1 makes callers that compare with 0 count it
    // as a failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The PostgreSQL cluster of this test program: initdb and pg_ctl in a
// scratch folder, on loopback, as the user "nobody" when the tests run as
// root (PostgreSQL refuses to run as root).
class Cluster {
public:
    // Built on the first call and destroyed at program exit. A failed start is not tried again:
    // later callers find ready() false and the same problem().
    static Cluster& get() {
        static Cluster cluster;
        return cluster;
    }
    bool ready() const { return started; }
    const std::string& problem() const { return why; }
    std::string database(const std::string& name) {
        // One createdb at a time, should tests ask from several threads.
        std::lock_guard<std::mutex> hold(mutex);
        if (shell(as() + bin + "/createdb -h 127.0.0.1 -p " + std::to_string(port) +
                  " -U kelpar " + name) != 0)
            ADD_FAILURE() << "createdb " << name << " failed";
        return "postgresql://kelpar@127.0.0.1:" + std::to_string(port) + "/" + name;
    }
    ~Cluster() {
        // The server has to stop before its folder is removed. An immediate stop skips the
        // shutdown checkpoint, which is no loss for data about to be deleted.
        if (started) shell(as() + bin + "/pg_ctl -D " + folder + "/data -m immediate stop");
        std::error_code ignored;
        if (!folder.empty()) fs::remove_all(folder, ignored);
    }

private:
    Cluster() {
        bin = testsupport::runShell("pg_config --bindir 2>/dev/null").output;
        while (!bin.empty() && (bin.back() == '\n' || bin.back() == ' ')) bin.pop_back();
        if (bin.empty() || !fs::exists(bin + "/initdb") || !fs::exists(bin + "/pg_ctl")) {
            why = "PostgreSQL's initdb and pg_ctl are not installed (scripts/install-deps.sh "
                  "installs postgresql and libpq-dev)";
            return;
        }
        folder = testsupport::makeTempDir("pg");
        // The owner must change before initdb runs, since initdb creates the data folder inside
        // this one as the unprivileged user.
        if (geteuid() == 0) {
            // The folder and its parent reachable by the unprivileged user.
            fs::permissions(folder, fs::perms::owner_all);
            if (chown(folder.c_str(), 65534, 65534) != 0) {
                why = "cannot give the cluster's folder to nobody";
                return;
            }
            // The trailing blank lets as() stand directly before a command; when the tests do not
            // run as root it stays empty and the command runs as it is.
            runAs = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        }
        port = freePort();
        const std::string data = folder + "/data";
        // With trust authentication no password is needed, which is why the URL from database()
        // holds only a user name.
        if (shell(as() + bin + "/initdb -D " + data + " -U kelpar -A trust --no-locale -E UTF8") !=
            0) {
            why = "initdb failed in " + folder;
            return;
        }
        // With -w pg_ctl returns once the server accepts connections, or fails after 60 seconds,
        // so started means createdb can connect. The -k option puts the Unix socket in the scratch
        // folder too, where this user can write.
        if (shell(as() + bin + "/pg_ctl -D " + data + " -l " + folder + "/log -w -t 60 -o \"-h " +
                  "127.0.0.1 -p " + std::to_string(port) + " -k " + folder +
                  " -c fsync=on\" start") != 0) {
            why = "pg_ctl could not start the cluster: " + testsupport::readFile(folder + "/log");
            return;
        }
        started = true;
    }
    std::string as() const { return runAs; }

    std::mutex mutex;
    std::string bin, folder, runAs, why;
    int port = 0;
    bool started = false;
};

// Raised before each use, so process 4711 names its databases scores4711_1, scores4711_2 and so on
// within the one cluster.
int databaseCount = 0;


Answer answerOf(const httplib::Result& result) {
    Answer answer;
    // False only when no HTTP response arrived; status then stays 0. An error status such as 500
    // is still an answer and is copied below.
    if (!result) {
        answer.error = httplib::to_string(result.error());
        return answer;
    }
    answer.status = result->status;
    answer.body = result->body;
    answer.retryAfter = result->get_header_value("Retry-After");
    answer.contentType = result->get_header_value("Content-Type");
    answer.allowOrigin = result->get_header_value("Access-Control-Allow-Origin");
    return answer;
}

httplib::Headers headersFor(const std::string& origin) {
    httplib::Headers headers;
    // An empty origin sends no Origin header at all, rather than one with an empty value.
    if (!origin.empty()) headers.emplace("Origin", origin);
    return headers;
}

}  // namespace

std::string freshDatabase(Backend backend, const std::string& scratch) {
    // The file name is fixed, so it is the scratch folder that keeps tests apart: two calls with
    // the same folder name the same database.
    if (backend == Backend::Sqlite) return "sqlite:" + scratch + "/scores.db";
    Cluster& cluster = Cluster::get();
    if (!cluster.ready()) {
        ADD_FAILURE() << "no PostgreSQL cluster: " << cluster.problem();
        return {};
    }
    return cluster.database("scores" + std::to_string(getpid()) + "_" +
                            std::to_string(++databaseCount));
}

ServerProcess::ServerProcess(const std::string& database, const std::vector<std::string>& extra,
                             const std::string& logPath) {
    std::vector<std::string> args{KELPAR_BUILD_DIR "/kelpar-scores", "--listen", "127.0.0.1:0",
                                  "--database", database};
    args.insert(args.end(), extra.begin(), extra.end());
    // These pointers lead into the strings of args, so they are taken only after the last insert;
    // a later reallocation would leave them dangling.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    int output[2];
    // Close-on-exec keeps both pipe ends out of the child, apart from the copy that adddup2 makes
    // as its standard output.
    if (pipe2(output, O_CLOEXEC) != 0) return;
    const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    if (log >= 0) posix_spawn_file_actions_adddup2(&actions, log, 2);
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must go, or read would never report end of file when the server exits
    // without printing its line.
    close(output[1]);
    if (log >= 0) close(log);
    if (spawned != 0) {
        // Marks that there is no child, so the destructor neither signals nor waits.
        pid = -1;
        close(output[0]);
        ADD_FAILURE() << "cannot start kelpar-scores";
        return;
    }
    // Its first line names the port it listens on.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The line may come in pieces, so they are gathered up to the newline. poll returns at least
    // once a second to let the deadline be checked.
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd watch{output[0], POLLIN, 0};
        if (poll(&watch, 1, 1000) <= 0) continue;
        char buffer[256];
        const ssize_t n = read(output[0], buffer, sizeof buffer);
        if (n <= 0) break;
        line.append(buffer, size_t(n));
    }
    close(output[0]);
    const size_t colon = line.rfind(':');
    if (line.rfind("kelpar-scores: listening on http://127.0.0.1:", 0) != 0 ||
        colon == std::string::npos) {
        ADD_FAILURE() << "kelpar-scores did not listen: '" << line << "' "
                      << testsupport::readFile(logPath);
        return;
    }
    listeningPort = std::stoi(line.substr(colon + 1));
}

void ServerProcess::killHard() {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    // The child is already reaped; without this the destructor would signal an old pid and expect
    // a clean exit.
    pid = -1;
}

ServerProcess::~ServerProcess() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    // Every test that lets the object go this way also checks that SIGTERM leads to exit status 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "kelpar-scores did not end cleanly on SIGTERM (status " << status << ")";
}

Answer post(int port, const std::string& path, const std::string& body,
            const std::string& origin, const std::string& type) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(60, 0);
    client.set_write_timeout(60, 0);
    return answerOf(client.Post(path.c_str(), headersFor(origin), body, type.c_str()));
}

Answer get(int port, const std::string& path, const std::string& origin) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(60, 0);
    return answerOf(client.Get(path.c_str(), headersFor(origin)));
}

Recording sunkBoatGameFrom(const std::string& clockLine, const std::string& dateLine) {
    using testsupport::at;
    const std::string dir = testsupport::makeTempDir("recording");
    testsupport::copyDataFiles(dir);
    const std::string start = clockLine + "\n" + dateLine + "\n";
    const std::string firstLevel = "at 3 key 27 1\nat 4 click 300 200\n";
    // The table at the game's end plays a 400 Hz tone of half a tick; a score
    // that enters it asks for the initials with a second one.
    testsupport::runHeadless(dir, start + firstLevel, "--tones tones.txt --limit 200");
    const auto tones = testsupport::readTones(dir + "/tones.txt");
    const double table = testsupport::nthTone(tones, 400, 0.5, 1);
    const double prompt = testsupport::nthTone(tones, 400, 0.5, 2);
    EXPECT_GT(table, 10);
    Recording recording;
    std::string inputs;
    if (prompt > 0) {
        // The times hang on the measured prompt, as earlier keys are flushed. For a prompt at 40
        // s: initials at 40.5, Enter at 41, y at 43 to close the new table, n at 45 to decline
        // another game.
        inputs = firstLevel + at(prompt + 0.5, "type kjp") + at(prompt + 1, "key 13 28") +
                 at(prompt + 3, "key 121 21") + at(prompt + 5, "key 110 49");
        // The runner's replay, from a first run in a folder of its own: the
        // row its table then holds.
        fs::remove(dir + "/KELPAR.SCR");
        // The score file was removed first so that this run starts without a table, as the "table
        // none" line of the recording says.
        const auto ran = testsupport::runHeadless(dir, start + inputs, "--limit 600");
        EXPECT_EQ(ran.exitCode, 0) << ran.output;
        scores::setScoreFolder(dir);
        scores::loadScores();
        // Row 1 is the top of the table, where the only scored entry of a fresh table lands.
        recording.initials = scores::scoreTable.hiName[1];
        recording.score = std::stoll(scores::scoreTable.hiScore[1]);
        recording.level = std::stoi(scores::scoreTable.hiLevel[1]);
        scores::setScoreFolder("");
    } else {
        // A score of nothing: the table until a click, then no to playing again.
        inputs = firstLevel + at(table + 2, "click 300 200") + at(table + 4, "key 110 49");
        // No row was entered, so there is nothing to read back and the values are set here.
        recording.initials = "???";
        recording.score = 0;
        recording.level = 1;
    }
    fs::remove_all(dir);

    recording.text = "# A game recorded by kelpar; replay it with kelpar-headless --script FILE\n"
                     "made-by kelpar " KELPAR_VERSION "\n" +
                     start + "table none\n" + inputs;
    return recording;
}

const Recording& sunkBoatGame() {
    // Recorded on the first call and then shared, as each recording costs one or two runs of the
    // game.
    static const Recording recording = sunkBoatGameFrom("clock 10:00:00.00", "date 01-15-1991");
    return recording;
}

}  // namespace servertest
