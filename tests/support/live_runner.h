// The build's kelpar-headless --script - in a test's folder, driven line by
// line; what it writes on standard error goes to stderr.txt there.
#pragma once

#include <string>

#include "runner_link.h"

namespace testsupport {

class LiveRunner : public livelink::RunnerLink {
public:
    explicit LiveRunner(const std::string& dir, const std::string& extraArgs = "") {
        std::string error;
        start(KELPAR_BUILD_DIR "/kelpar-headless", extraArgs + " 2>stderr.txt", error, dir);
    }
};

}  // namespace testsupport
