// The autoplayer's command line.
#pragma once

#include <string>

namespace autoplay {

struct Options {
    std::string runner = "./kelpar-headless";
    int games = 1;
    std::string initials = "AP";
    double limit = 20000;
    bool trace = false;   // a line per look on standard error
    std::string log;      // a file for the lines sent
    std::string clock;    // the time of day at start, which seeds the game
};

// Reads the command line into `options`; false (with the usage on standard
// error) when it is not understood.
bool parseOptions(int argc, char** argv, Options& options);

}  // namespace autoplay
