// The input script of the headless runner.
//
//   # a comment; blank lines are ignored
//   ...  # a word starting with '#' begins a comment, except in a `type` line
//   made-by PROGRAM VERSION  the program and version that made the recording
//   clock HH:MM:SS.CC        time of day at program start (default 10:00:00.00)
//   date MM-DD-YYYY          date at program start (default 01-15-1991)
//   nomouse                  no mouse driver is installed
//   table none               the run starts without a top-ten table
//   table BASE64             the run starts with this table (KELPAR.SCR's bytes)
//   table empty              the run starts with an empty table file
//   at T key A S             a key, ASCII code A and scan code S (decimal)
//   at T type TEXT           the printable characters of TEXT as US-keyboard keys
//   at T move X Y            the pointer to page pixel (X, Y)
//   at T click X Y [left|right]   move there and press that button once
//   at T shot FILE           the visible screen as a 640 x 350 PNG
//   at T dump FILE           page 0, page 1 (640 x 350 attributes each), palette
//   at T close               the window is closed
//
// T is in virtual seconds since program start (decimals allowed); the times
// of the `at` lines never decrease.  `made-by` comes before the first `at`
// line; every recording has it (kelpar's writer puts it first).  A script with a `table` line (a
// recorded game) is replayed from that table alone: the runner keeps it in a
// scratch folder of its own, and the player's table is never read or written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/files.h"
#include "platform/input.h"

namespace platform {

enum class EventKind { Key, Move, Click, Shot, Dump, Close };

struct ScriptEvent {
    int64_t atMicros = 0;
    EventKind kind = EventKind::Key;
    int ascii = 0, scan = 0;                  // Key (a `type` line gives one Key per character)
    int x = 0, y = 0;                         // Move, Click
    MouseButton button = MouseButton::Left;   // Click
    std::string file;                         // Shot, Dump
    int line = 0;                             // where it stands in the script
};

// The program reads no more of a table than MaxTableBytes (platform/files.h);
// a recording keeps as much, and a `table` line holds no more.

// The top-ten table the run starts with.
enum class StartTable {
    Unsaid,    // no `table` line: the table where the run finds it
    Missing,   // `table none`
    Given,     // `table BASE64` (or `table empty`): Script::tableBytes
};

// Who made a recording: its `made-by` line (empty words when it has none).
struct MadeBy {
    std::string program, version;
    bool said() const { return !program.empty(); }
};

// This program's name and version, as its recordings name them.
constexpr const char* ProgramName = "kelpar";
const char* programVersion();

// The `made-by` line of a recording made by this version of the program.
std::string madeByLine();

// A sentence for standard error when `madeBy` names another program or
// version than this one ("made by kelpar 0.9.0, replayed by kelpar 1.0.0:
// ..."); empty when the recording is this version's or says nothing.
std::string otherMaker(const MadeBy& madeBy);

// Whether `madeBy` names a later version of this program than this one,
// whose recordings this one cannot be trusted to play.
bool madeByNewer(const MadeBy& madeBy);

struct Script {
    MadeBy madeBy;
    WallClock clock;   // date and time of day at program start
    bool mouse = true;
    StartTable table = StartTable::Unsaid;
    std::string tableBytes;
    std::vector<ScriptEvent> events;   // in time order
};

// Reads a whole script.  On a bad line returns false with `error` naming the
// line ("line 7: ...") and leaves `script` unspecified.
bool parseScript(const std::string& text, Script& script, std::string& error);

// A `clock` line's time of day (HH:MM:SS or HH:MM:SS.CC) or a `date` line's
// date (MM-DD-YYYY) into those parts of `clock`; false with `problem` (and
// `clock` as it was) when the word is no such time or date.
bool parseClock(const std::string& word, WallClock& clock, std::string& problem);
bool parseDate(const std::string& word, WallClock& clock, std::string& problem);

// Gives the machine a script line's input as the keyboard and the mouse
// would (a key, a move, a click at its place); true when the line was
// input, false for the lines that are not (shots, dumps, the close).
bool feedInput(const ScriptEvent& event);

// Reads a script one line at a time, as a live driver receives it; a whole
// file goes through the same steps.  Lines are numbered from 1 in the order
// they are added.
class ScriptLines {
public:
    // Adds the next line's settings or events to `script`.  On a bad line
    // returns false with `error` naming the line.
    bool add(const std::string& lineText, Script& script, std::string& error);
    // From now on `made-by`, `clock`, `date`, `nomouse` and `table` are bad lines: the machine
    // has started with the settings it had.
    void closeSettings() { settingsClosed = true; }
    int lineCount() const { return line; }

private:
    int line = 0;
    int64_t lastTime = 0;
    bool settingsClosed = false;
    bool atSeen = false;   // an `at` line has come
};


}  // namespace platform
