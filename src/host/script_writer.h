// A recorded game: a session on any backend (the desktop's --record) written
// as a kelpar-headless script, beside the reader of that script, so that
// `kelpar-headless --script FILE` replays it to the same screens.
//
// Each key and click is written with the virtual time of the clock step
// (a pass, or the end of a wait) at which it entered the machine; the
// runner applies a script event in the step that ends at or after its time,
// which is the same step.  Pointer moves are written once a step, where the
// pointer then stands.  Lines are flushed as they are written, so a session
// that ends badly keeps what came before.
//
// The writer writes to a file (open) or hands each whole line to a sink
// (start): the kept game in progress (kept_game.h) is written that way,
// with a comment line now and then that says how far the game has reached
// (`# reached T`), which the runner passes over as any comment.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "platform/backend.h"
#include "platform/input.h"
#include "host/script.h"

namespace platform {

// The top-ten table a game starts with, as its recording keeps it.
struct TableAtStart {
    StartTable kind = StartTable::Unsaid;
    std::string bytes;    // Given: the first MaxTableBytes of the file, as the game reads them
    std::string unreadable;   // why the table there cannot be read (kind Unsaid)
};

// What a recording says of the table at `path`: Missing when there is no
// such file, Given with the bytes the game reads of it, Unsaid with the
// reason when something is there that cannot be read.
TableAtStart tableAtStart(const std::string& path);

// The lines a recording starts with: a comment, `made-by`, `clock`, `date`
// and the table's line, each ending in a line feed.
std::string scriptHeader(const WallClock& start, const TableAtStart& table);

// "# reached T": the kept game's mark of the time it has reached.
std::string reachedLine(int64_t atMicros);

class ScriptWriter {
public:
    // Takes a whole line of text, its line feed included.
    using Sink = std::function<void(const std::string& line)>;

    ScriptWriter() = default;
    ~ScriptWriter();
    ScriptWriter(const ScriptWriter&) = delete;
    ScriptWriter& operator=(const ScriptWriter&) = delete;

    // Starts the script in `path` with the date and time of day at start,
    // and the table the game starts with.  A table that cannot be read
    // cannot be recorded exactly: the recording is refused with the reason.
    bool open(const std::string& path, const WallClock& start, std::string& error,
              const TableAtStart& table = {});
    // Starts a script that goes, line by line, to `sink`: the header now
    // unless `continuing` (the lines of a script begun before, whose last
    // pointer place is unknown, go on).
    void start(Sink sink, const WallClock& start, const TableAtStart& table,
               bool continuing = false);
    bool isOpen() const { return file != nullptr || sink != nullptr; }
    void close();

    void key(int64_t atMicros, int ascii, int scan);
    void click(int64_t atMicros, int x, int y, MouseButton button);
    void move(int x, int y);              // held until the step ends
    void endStep(int64_t atMicros);       // writes the held move, if it moved
    void quit(int64_t atMicros);
    // The mark of the time reached (after the held move, if any).
    void reached(int64_t atMicros);

private:
    void line(int64_t atMicros, const std::string& what);
    void emit(const std::string& text);

    std::FILE* file = nullptr;
    Sink sink;
    bool movePending = false;
    int pendingX = 0, pendingY = 0;
    int lastX = -1, lastY = -1;
};

// "12.345678": virtual microseconds as the script's seconds, exactly.
std::string scriptSeconds(int64_t micros);

}  // namespace platform
