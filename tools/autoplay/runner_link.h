// The live runner as the autoplayer talks to it: lines in, answers out.
#pragma once

#include <sys/types.h>

#include <string>

namespace autoplay {

class RunnerLink {
public:
    // Starts `runner --script - <extra>` in the current folder; false with
    // the reason when it cannot.
    bool start(const std::string& runner, const std::string& extraArgs, std::string& error);
    ~RunnerLink();

    void send(const std::string& line);
    // The next line the runner printed; false when its output has ended.
    bool readLine(std::string& line);
    // Ends its input and waits for it; its exit status, -1 when killed.
    int finish();

private:
    pid_t pid = -1;
    int toRunner = -1, fromRunner = -1;
    std::string pending;
};

}  // namespace autoplay
