// kelpar-headless --script - driven line by line, as a program that watches
// the screen drives it.
#pragma once

#include <sys/types.h>

#include <string>

namespace testsupport {

class LiveRunner {
public:
    // Starts the runner in `dir` with `--script -` and the extra arguments.
    LiveRunner(const std::string& dir, const std::string& extraArgs = "");
    ~LiveRunner();
    LiveRunner(const LiveRunner&) = delete;
    LiveRunner& operator=(const LiveRunner&) = delete;

    bool started() const { return pid > 0; }
    // Sends one line (a line end is added).
    void send(const std::string& line);
    // Ends the runner's input.
    void closeInput();
    // The next line of its standard output without the line end; false at
    // its end.
    bool readLine(std::string& line);
    // Whether the runner is still running, without waiting.
    bool running();
    // Closes its input, waits for it and returns its exit status (-1 when
    // it did not exit normally).
    int finish();

private:
    pid_t pid = -1;
    int toRunner = -1, fromRunner = -1;
    int status = -1;
    bool reaped = false;
    std::string pending;
};

}  // namespace testsupport
