// A script read as it comes, for `kelpar-headless --script -`: another
// program watches the screen through `shot` and `dump` lines and sends its
// next lines once it has seen them.  Virtual time runs up to the time of the
// next line only once that line has arrived, so the run is the same as from
// a file holding the same lines.
#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "host/script.h"

namespace platform::headless {

// A bad line arrived while the program ran; `message` names the line.
struct ScriptError {
    std::string message;
};

// Where the headless machine gets the further lines of a script from.
class ScriptFeed {
public:
    virtual ~ScriptFeed() = default;
    // Reads lines until at least one more event stands in `script.events`;
    // false at the end of input.  Throws ScriptError on a bad line.
    virtual bool readMore(Script& script) = 0;
    // A `shot` or `dump` has been written (or could not be).
    virtual void written(const ScriptEvent& event, bool ok) = 0;
};

// The feed of a live driver: lines from `in`, and for every shot or dump the
// line "at T dumped FILE" on `out` (or "at T failed FILE" when it could not
// be written), flushed before the next line is read.
class StreamFeed : public ScriptFeed {
public:
    StreamFeed(std::istream& in, std::ostream& out) : in(in), out(out) {}

    // Reads the settings at the head of the script, up to and including the
    // first line that gives events (or to the end of input), into `script`;
    // false with `error` on a bad line.  Later settings lines are bad lines.
    bool readStart(Script& script, std::string& error);

    bool readMore(Script& script) override;
    void written(const ScriptEvent& event, bool ok) override;

private:
    // One line; false at the end of input.
    bool nextLine(std::string& line);

    std::istream& in;
    std::ostream& out;
    ScriptLines lines;
};

// Seconds as the script writes them: "12.75", "3", "0.004".
std::string secondsText(int64_t micros);

}  // namespace platform::headless
