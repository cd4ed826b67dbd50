/*
 * Runs a child process through the shell with its standard input and output tied to two pipes, and
 * exchanges text lines with it. Output is gathered in a buffer from which whole lines are cut. The
 * process can be waited for only once, so the polling and the blocking wait share one flag and the
 * stored exit status.
 */
#include "runner_link.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace livelink {

bool RunnerLink::start(const std::string& runner, const std::string& arguments,
                       std::string& error, const std::string& folder) {
    if (started()) {
        error = "the runner is already started";
        return false;
    }
    int in[2], out[2];
    if (pipe(in) != 0) {
        error = std::strerror(errno);
        return false;
    }
    if (pipe(out) != 0) {
        error = std::strerror(errno);
        close(in[0]);
        close(in[1]);
        return false;
    }
    // exec replaces the shell with the runner, so pid is the runner's own and the kill in the
    // destructor reaches it.
    std::string command = "exec '" + runner + "' --script - " + arguments;
    if (!folder.empty()) command = "cd '" + folder + "' && " + command;
    pid = fork();
    if (pid < 0) {
        error = std::strerror(errno);
        for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
        return false;
    }
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        // A copy of in[1] left open here would keep the runner from ever seeing the end of its
        // input.
        for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    // With this write end still open, reading would not meet the end of the output after the
    // runner exits.
    close(out[1]);
    toRunner = in[1];
    fromRunner = out[0];
    // Ignored for the whole process; a write to a runner that has gone then fails and send() gives
    // up.
    signal(SIGPIPE, SIG_IGN);   // the runner may end before it has read everything
    return true;
}

RunnerLink::~RunnerLink() {
    if (pid > 0 && !reaped) {
        kill(pid, SIGKILL);
        finish();
    }
    closeInput();
    if (fromRunner >= 0) close(fromRunner);
}

void RunnerLink::send(const std::string& line) {
    const std::string text = line + "\n";
    size_t done = 0;
    while (toRunner >= 0 && done < text.size()) {
        const ssize_t n = write(toRunner, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += size_t(n);
    }
}

void RunnerLink::closeInput() {
    if (toRunner >= 0) close(toRunner);
    toRunner = -1;
}

bool RunnerLink::readLine(std::string& line) {
    for (;;) {
        // One read may bring several lines or part of one, so what is left over waits in pending
        // for the next call.
        const size_t end = pending.find('\n');
        if (end != std::string::npos) {
            line = pending.substr(0, end);
            pending.erase(0, end + 1);
            return true;
        }
        if (fromRunner < 0) return false;
        char buffer[4096];
        const ssize_t n = read(fromRunner, buffer, sizeof buffer);
        if (n <= 0) return false;
        pending.append(buffer, size_t(n));
    }
}

bool RunnerLink::running() {
    if (reaped || pid <= 0) return false;
    // WNOHANG gives 0 while the runner lives; once it is collected here, finish() uses the saved
    // status instead of waiting again.
    if (waitpid(pid, &status, WNOHANG) == pid) reaped = true;
    return !reaped;
}

int RunnerLink::finish() {
    closeInput();
    if (!reaped && pid > 0 && waitpid(pid, &status, 0) == pid) reaped = true;
    return reaped && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace livelink
