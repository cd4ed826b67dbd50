// The bounds of the shared table's server, in one place: what a submitted
// recording may be, what its replay may cost, and how many replays run at once.
#pragma once

#include <cstddef>

namespace server {

// A recording's body, in bytes; a longer one is answered 413.
constexpr size_t MaxRecordingBytes = 256 * 1024;
// The keys, moves and clicks a recording may give (each key of a `type` line counts).
constexpr size_t MaxInputs = 20000;
// The machine time a replay may run before its game has ended: 4 hours.
constexpr double MaxMachineSeconds = 4 * 3600;
// The CPU time a replay may take, in seconds (the replay's process is
// stopped by the system past it).
constexpr int MaxCpuSeconds = 2;
// A replay whose process has not answered after this many seconds of real
// time is stopped (a CPU-bound replay ends at MaxCpuSeconds long before).
constexpr int MaxWallSeconds = 20;

// How many rows a table request may ask for, and what it gets without saying.
constexpr int MaxTableRows = 100;
constexpr int DefaultTableRows = 20;

// The seconds a client is told to wait (Retry-After) when the replays are busy
// or its address has sent too many recordings.
constexpr int RetryAfterSeconds = 2;

}  // namespace server
