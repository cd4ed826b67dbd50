// kelpar-headless --script - driven line by line, as a program that watches
// the screen drives it (the autoplayer, the live runner's tests): lines in,
// answers out, through two pipes.
#pragma once

#include <sys/types.h>

#include <string>

namespace livelink {

class RunnerLink {
public:
    RunnerLink() = default;
    RunnerLink(const RunnerLink&) = delete;
    RunnerLink& operator=(const RunnerLink&) = delete;
    ~RunnerLink();

    // Starts `runner --script - <arguments>` through the shell (so the
    // arguments may redirect its standard error) in `folder`, or in the
    // current folder when none is given; false with the reason when it
    // cannot.
    bool start(const std::string& runner, const std::string& arguments, std::string& error,
               const std::string& folder = {});
    bool started() const { return pid > 0 || reaped; }

    // Sends one line (a line end is added); nothing once its input is closed.
    void send(const std::string& line);
    // Ends its input: it runs on to its limit or the program's end.
    void closeInput();
    // The next line it printed, without the line end; false at the end of
    // its output.
    bool readLine(std::string& line);
    // Whether it still runs, without waiting.
    bool running();
    // Ends its input and waits for it; its exit status, -1 when it did not
    // exit normally.
    int finish();

private:
    pid_t pid = -1;
    int toRunner = -1, fromRunner = -1;
    int status = -1;
    bool reaped = false;
    std::string pending;
};

}  // namespace livelink
