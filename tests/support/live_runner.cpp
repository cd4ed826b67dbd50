/*
 * Starts kelpar-headless as a child process that takes its script from a pipe, so a test can send
 * lines and read the answers while it runs. Bytes read collect in a buffer that hands out whole
 * lines, and the exit status is collected once and remembered.
 */
#include "support/live_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace testsupport {

LiveRunner::LiveRunner(const std::string& dir, const std::string& extraArgs) {
    int in[2], out[2];
    if (pipe(in) != 0) return;
    if (pipe(out) != 0) {
        close(in[0]);
        close(in[1]);
        return;
    }
    // The exec replaces the shell with the runner, so pid is the runner itself and kill and
    // waitpid act on it directly.
    const std::string command = "cd '" + dir + "' && exec '" KELPAR_BUILD_DIR
                                "/kelpar-headless' --script - " + extraArgs + " 2>stderr.txt";
    pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[0]);
        close(in[1]);
        close(out[0]);
        close(out[1]);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // With the parent's copy of the write end closed, its read meets end of file once the runner
    // is gone; otherwise readLine would wait forever.
    close(in[0]);
    close(out[1]);
    toRunner = in[1];
    fromRunner = out[0];
    signal(SIGPIPE, SIG_IGN);   // a runner that has ended must not end the test
}

LiveRunner::~LiveRunner() {
    if (pid > 0 && !reaped) {
        kill(pid, SIGKILL);
        finish();
    }
    if (fromRunner >= 0) close(fromRunner);
}

void LiveRunner::send(const std::string& line) {
    if (toRunner < 0) return;
    const std::string text = line + "\n";
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(toRunner, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += size_t(n);
    }
}

void LiveRunner::closeInput() {
    if (toRunner >= 0) close(toRunner);
    toRunner = -1;
}

bool LiveRunner::readLine(std::string& line) {
    for (;;) {
        const size_t end = pending.find('\n');
        if (end != std::string::npos) {
            line = pending.substr(0, end);
            pending.erase(0, end + 1);
            return true;
        }
        char buffer[4096];
        const ssize_t n = read(fromRunner, buffer, sizeof buffer);
        if (n <= 0) return false;
        pending.append(buffer, size_t(n));
    }
}

bool LiveRunner::running() {
    if (reaped) return false;
    if (waitpid(pid, &status, WNOHANG) == pid) reaped = true;
    return !reaped;
}

int LiveRunner::finish() {
    // Closing the input first lets a runner that waits for more script see its end before the
    // blocking wait below.
    closeInput();
    if (!reaped && pid > 0 && waitpid(pid, &status, 0) == pid) reaped = true;
    return reaped && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testsupport
