// Every score proven by replay: a submitted recording is read, then played
// again on the headless machine, and only the game's own end counts.
//
// The game keeps its state in shared variables, so two replays cannot run on
// threads of one process.  Each replay runs in a process of its own: the
// server's program started again in its replay mode (`--replay-child`),
// which plays the recording on the machine linked into it and answers with
// what the game reached.  The process is bounded by the system (its CPU time,
// the size of the files it writes) and stopped by the server when it does not
// answer in time.
#pragma once

#include <optional>
#include <string>

#include "platform/backend.h"
#include "scores/top_ten.h"

namespace server {

// What the server reads off a recording before its replay.
struct Checked {
    int status = 0;            // 0 when it may be replayed; else 400, 413 or 422
    std::string reason;        // why not, for the answer's body
    platform::WallClock start; // its clock and date lines
};

// Looks at a submitted body: 413 over MaxRecordingBytes; 400 for what is no
// recording (not plain ASCII text, a line the script reader refuses, no
// made-by or table line, a shot or dump line); 422 for one made by another
// program or version, or with more than MaxInputs inputs.
Checked checkRecording(const std::string& body);

struct Replayed {
    int status = 0;            // 0: the game ended; 422 it did not; 500 the replay failed
    std::string reason;
    scores::GameEnd end;
    double endSeconds = 0;     // machine time at the game's end
};

// Replays a checked recording in a process of its own started from the
// program `self` (the server's own file) in a scratch folder.
Replayed replayInChild(const std::string& self, const std::string& body);

// The replay process: reads the recording on standard input, replays it in
// `folder` and writes its one-line answer on standard output.  Returns the
// process's exit status.
int replayChild(const std::string& folder);

}  // namespace server
