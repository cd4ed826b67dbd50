/*
 * Walks the arguments as pairs of option and value, writing over what the caller's struct holds,
 * so an option left out keeps its default and a repeated one takes its last value.
 */
#include "options.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace autoplay {

namespace {

void usage() {
    std::fprintf(stderr, "usage: autoplay [--runner PATH] [--games N] [--initials ABC] "
                         "[--limit SECONDS]\n");
}

}  // namespace

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i], value = argv[i + 1];
        if (option == "--runner")
            options.runner = value;
        else if (option == "--games")
            options.games = std::atoi(value.c_str());
        else if (option == "--initials")
            options.initials = value;
        else if (option == "--limit")
            options.limit = std::atof(value.c_str());
        else if (option == "--clock")
            options.clock = value;
        else if (option == "--log")
            options.log = value;
        else if (option == "--trace")
            options.trace = value == "on";
        else {
            // Pairs before the unknown option have already been stored.
            usage();
            return false;
        }
    }
    // An even argc means a last option without its value: `--games` alone makes argc 2, and the
    // loop above never runs. A game count that doesn't start with a number becomes 0 in atoi and
    // is refused here.
    if (argc % 2 == 0 || options.games < 1) {
        usage();
        return false;
    }
    return true;
}

}  // namespace autoplay
