/*
 * Checks a submitted recording and plays it again in a separate process to learn what its game
 * reached. The server's side makes a scratch folder and two pipes, starts its own program in
 * replay mode, sends the recording down one pipe and reads one line from the other. The child
 * limits itself, repeats the check, plays until the first game ends and answers with "ended",
 * "refused" or "failed" and the details. The parent turns that word, or the way the process died,
 * into an HTTP status, so both ends of the line's format must change together.
 */
#include "server/replay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "host/headless/headless_backend.h"
#include "host/script.h"
#include "scores/score_file.h"
#include "server/limits.h"
#include "shell/file_places.h"
#include "shell/kelpar.h"

extern char** environ;

namespace server {

namespace {

// The bytes are read as unsigned so that those above 127 do not turn negative; DEL (127) is
// refused as well.
bool plainText(const std::string& body) {
    for (unsigned char c : body)
        if ((c < ' ' && c != '\n' && c != '\r' && c != '\t') || c >= 127) return false;
    return true;
}

size_t inputCount(const platform::Script& script) {
    size_t count = 0;
    for (const platform::ScriptEvent& event : script.events)
        if (event.kind == platform::EventKind::Key || event.kind == platform::EventKind::Move ||
            event.kind == platform::EventKind::Click)
            ++count;
    return count;
}

// An error text may end up in the child's answer, which has to stay on one line.
std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    return text;
}

// Reads what the parent sends, no more than a recording may be.
bool readAll(int fd, std::string& text) {
    char buffer[16384];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.append(buffer, size_t(n));
        // Tested after the append, so the text can pass the limit by at most one buffer before
        // reading stops.
        if (text.size() > MaxRecordingBytes) return false;
    }
}

// A pipe may take just part of the data, so the rest is offered again until nothing is left or the
// write fails.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

}  // namespace

// Runs in the server before a replay is started and again in the child. The size and character
// tests come before parsing, so the script reader is given bounded ASCII text. A status still 0 at
// the end means the recording may be replayed.
Checked checkRecording(const std::string& body) {
    Checked checked;
    auto refuse = [&](int status, std::string reason) {
        checked.status = status;
        checked.reason = std::move(reason);
        return checked;
    };
    if (body.size() > MaxRecordingBytes)
        return refuse(413, "a recording is at most " + std::to_string(MaxRecordingBytes / 1024) +
                               " KiB");
    if (body.empty()) return refuse(400, "the body is empty: send a recording");
    if (!plainText(body)) return refuse(400, "a recording is plain ASCII text");
    platform::Script script;
    std::string error;
    if (!platform::parseScript(body, script, error))
        return refuse(400, "not a recording: " + oneLine(error));
    const platform::MadeBy& madeBy = script.madeBy;
    if (!madeBy.said())
        return refuse(400, "not a recording: it has no made-by line");
    if (script.table == platform::StartTable::Unsaid)
        return refuse(400, "not a recording: it has no table line");
    for (const platform::ScriptEvent& event : script.events)
        if (event.kind == platform::EventKind::Shot || event.kind == platform::EventKind::Dump)
            return refuse(400, "not a recording: line " + std::to_string(event.line) +
                                   " writes a file (a recording has no shot or dump lines)");
    // The version must be equal, not merely close, because a score counts here only if the replay
    // repeats the original game exactly.
    if (madeBy.program != platform::ProgramName || madeBy.version != platform::programVersion())
        return refuse(422, "made by " + madeBy.program + " " + madeBy.version +
                               ", whose replays may differ from this server's (" +
                               platform::ProgramName + " " + platform::programVersion() + ")");
    if (inputCount(script) > MaxInputs)
        return refuse(422, "more than " + std::to_string(MaxInputs) + " inputs");
    checked.start = script.clock;
    return checked;
}

// The exit status is 0 on each return, since the outcome travels in the answer line. The limits
// are set before any input is read, so parsing counts against them too.
int replayChild(const std::string& folder) {
    // The bounds the system keeps: CPU time (SIGXCPU past the soft limit,
    // SIGKILL a second later), the files written, no core file.
    const rlimit cpu{rlim_t(MaxCpuSeconds), rlim_t(MaxCpuSeconds + 1)};
    // This bounds the size of each single file at 1 MiB, not their sum.
    const rlimit files{1 << 20, 1 << 20};
    const rlimit core{0, 0};
    setrlimit(RLIMIT_CPU, &cpu);
    setrlimit(RLIMIT_FSIZE, &files);
    setrlimit(RLIMIT_CORE, &core);
    // An answer nobody reads any more (the server is gone) is no reason to
    // leave the scratch folder behind.
    signal(SIGPIPE, SIG_IGN);
    // The replay takes its folder away itself too, so that none is left when
    // the server was stopped while it ran, whatever it got to read.
    struct Remove {
        // Runs on each return below, but not when a signal ends the process; the parent's own
        // removal covers that case.
        std::string path;
        ~Remove() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } remove{folder};

    std::string body;
    auto answer = [](const std::string& line) {
        // Flushed at once so that the line is in the pipe before the cleanup that follows the
        // return.
        std::fputs((line + "\n").c_str(), stdout);
        std::fflush(stdout);
        return 0;
    };
    // Reads to the end of input, which comes when the parent closes its end of the pipe.
    if (!readAll(0, body)) return answer("failed cannot read the recording");
    const Checked checked = checkRecording(body);
    if (checked.status != 0) return answer("refused " + checked.reason);
    platform::Script script;
    std::string error;
    if (!platform::parseScript(body, script, error))
        return answer("refused " + oneLine(error));

    // Must come before the score file is opened: its name is used as it stands, so a relative one
    // is created in the current directory.
    if (chdir(folder.c_str()) != 0) return answer("failed cannot enter the scratch folder");
    if (script.table == platform::StartTable::Given) {
        std::FILE* file = std::fopen(scores::ScoreFileName, "wb");
        bool ok = file != nullptr && std::fwrite(script.tableBytes.data(), 1,
                                                 script.tableBytes.size(), file) ==
                                         script.tableBytes.size();
        // fclose writes out what is still buffered and can fail even when fwrite did not. It
        // stands first in the condition so that the file is closed in either case.
        if (file != nullptr) ok = std::fclose(file) == 0 && ok;
        if (!ok) return answer("failed cannot write the recording's table");
    }
    const shell::FilePlaces places = shell::settleFilePlaces(true, folder);
    if (!places.found) return answer("failed the game's data files are missing");

    // The first game's end stops the replay: what comes after it counts for nothing.
    std::optional<scores::GameEnd> end;
    // The watcher stores the result in a local variable by reference, so it is taken off again
    // after the run, before that variable goes away.
    scores::watchGameEnds([&](const scores::GameEnd& reached) {
        end = reached;
        throw platform::QuitRequested{0};
    });
    platform::headless::RunOptions options;
    options.limitSeconds = MaxMachineSeconds;
    const platform::headless::RunResult result =
        platform::headless::runHeadless(script, options, shell::runProgram);
    scores::watchGameEnds(nullptr);
    if (!end) {
        if (result.limitReached)
            return answer("refused the game has not ended after " +
                          std::to_string(int(MaxMachineSeconds / 3600)) +
                          " hours of machine time");
        return answer("refused the recording ends before its game does");
    }
    char line[128];
    // Gives for example "ended 12340 7 1534.27 ", with the initials added behind it. They come
    // last because the parent takes the rest of the line for them, whatever characters they hold.
    std::snprintf(line, sizeof line, "ended %lld %d %.2f ", (long long)end->score, end->level,
                  result.endMicros / 1e6);
    return answer(line + end->initials);
}

// Blocks the calling thread until the child has been waited for. Failures of the machinery give
// 500; a recording whose game does not end within the bounds gives 422.
Replayed replayInChild(const std::string& self, const std::string& body) {
    Replayed replayed;
    auto fail = [&](int status, const std::string& reason) {
        replayed.status = status;
        replayed.reason = reason;
        return replayed;
    };
    // A relative TMPDIR is passed over: the child changes its directory and later removes the
    // folder by the same path, which would then lead elsewhere.
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") +
                         "/kelpar-scores-replay-XXXXXX";
    // mkdtemp writes the chosen name over the X's in place, so the folder's name is settled only
    // after this call.
    if (mkdtemp(folder.data()) == nullptr) return fail(500, "no scratch folder for the replay");
    struct Remove {
        std::string path;
        ~Remove() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } remove{folder};

    int input[2], output[2];
    // Close-on-exec keeps these ends out of children that other threads start at the same moment.
    // A write end held by a stranger would keep the end of input or answer from being seen.
    if (pipe2(input, O_CLOEXEC) != 0) return fail(500, "no pipe for the replay");
    if (pipe2(output, O_CLOEXEC) != 0) {
        close(input[0]);
        close(input[1]);
        return fail(500, "no pipe for the replay");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies on 0 and 1 lose the close-on-exec mark and survive into the child; everything
    // from 3 up, the server's sockets included, is closed there.
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    std::string name = "kelpar-scores", mode = "--replay-child";
    char* argv[] = {name.data(), mode.data(), folder.data(), nullptr};
    // The replay starts with no signal blocked or ignored, whatever the server's threads do.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    // An ignored signal stays ignored across exec, so these three are put back to their defaults
    // by name.
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGINT);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop the child's ends: while it held output[1] itself, the read below would
    // not see the end of the answer.
    close(input[0]);
    close(output[1]);
    // posix_spawn returns the error number, which is why errno is not asked.
    if (spawned != 0) {
        close(input[1]);
        close(output[0]);
        return fail(500, std::string("cannot start the replay: ") + std::strerror(spawned));
    }
    // A recording can be larger than a pipe holds, so this may wait for the child to read. The two
    // do not block each other, because the child reads to the end of its input before it writes a
    // whole replay's answer.
    writeAll(input[1], body.data(), body.size());   // a child that stopped early says why
    close(input[1]);

    // Its answer, until it ends or its time is up.
    std::string answer;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(MaxWallSeconds);
    bool late = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            late = true;
            break;
        }
        pollfd watch{output[0], POLLIN, 0};
        const int ready = poll(&watch, 1, int(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        // A poll that timed out goes round again, and the test at the top of the loop then sets
        // late.
        if (ready <= 0) continue;
        char buffer[512];
        const ssize_t n = read(output[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // Bytes past the cap are still read and dropped, so a talkative child does not hang on a
        // full pipe.
        if (answer.size() < 4096) answer.append(buffer, size_t(n));
    }
    close(output[0]);
    // The kill comes before the wait, which would otherwise last as long as the child does. The
    // process id cannot be reused until waitpid has collected it.
    if (late) kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (late) return fail(422, "the replay took longer than " + std::to_string(MaxWallSeconds) +
                                   " seconds");
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        // The parent's own kill has returned above, so a SIGKILL here is taken as the hard CPU
        // limit, one second past the soft one.
        if (signal == SIGXCPU || signal == SIGKILL)
            return fail(422, "the replay took more than " + std::to_string(MaxCpuSeconds) +
                                 " s of CPU");
        return fail(500, "the replay stopped with signal " + std::to_string(signal));
    }
    if (!answer.empty() && answer.back() == '\n') answer.pop_back();
    // "refused the recording ends" splits into "refused" and "the recording ends"; an answer
    // without a space is all kind and has no rest.
    const size_t space = answer.find(' ');
    const std::string kind = answer.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : answer.substr(space + 1);
    if (kind == "refused") return fail(422, rest);
    if (kind != "ended") return fail(500, rest.empty() ? "the replay gave no answer" : rest);
    long long score = 0;
    int level = 0, used = 0;
    double seconds = 0;
    // %n is not counted in the result, so 3 means all numbers were read. For "12340 7 1534.27 ABC"
    // used becomes 16, where the initials begin.
    if (std::sscanf(rest.c_str(), "%lld %d %lf %n", &score, &level, &seconds, &used) < 3)
        return fail(500, "the replay's answer cannot be read");
    replayed.end.score = score;
    replayed.end.level = level;
    replayed.end.initials = rest.substr(size_t(used));
    replayed.endSeconds = seconds;
    return replayed;
}

}  // namespace server
