// The game in progress, kept as its recording, so that a window closed, a
// program killed or a page reloaded in the middle of a game comes back
// where it was.
//
// The keeper writes the session as a script of the runner from the
// program's start, with the same writer as --record: each input as it
// enters the machine, and at least once a second of the machine's time a
// comment that says how far the game has reached (`# reached T`, which the
// runner passes over as any comment).  A store holds it: a file on the
// desktop, the browser's storage on the page.  The store holds a recording
// only while a game is played: it is written whole when a game begins (the
// session's lines so far, so that a new game after "play again" replays the
// games before it too), then appended to a whole line at a time as the game
// goes, and dropped when the game is over or the player starts over.
//
// At the next start the recording is read back and its damage handled
// (parseKeptGame): a line cut in the middle and anything after the last
// line that reads are left off, and the game comes back from there; a
// recording of another version, or one that cannot be read at all, is no
// game to bring back, and the file is set aside as `NAME.old`.  The host
// then replays it to the time it reached (paced_host.h).
//
//     KeptFile file(folder + "/" + KeptGameName);
//     KeptGame keeper(file);
//     keeper.begin(startClock, table);        // or resume(kept.text)
//     ... keeper.writer() takes the inputs, keeper.stepEnded(now) each step
//     keeper.gameBegins(); ... keeper.gameOver();
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "platform/backend.h"
#include "host/script.h"
#include "host/script_writer.h"

namespace platform {

// What the host says while a resumed game waits for its player (the
// desktop's title, the line under the page's screen).
constexpr const char* ResumedGameLine =
    "KELPAR: your game is back where you left it - click or press a key to go on";

// The kept game's file in its folder, and the lock beside it.
constexpr const char* KeptGameName = "game.txt";
// A kept recording past this is no game of ours (an hour's game is some
// hundred kB).
constexpr size_t MaxKeptBytes = 16u << 20;
// The keeper's marks of the time reached come at least this often.
constexpr int64_t KeptMarkMicros = 1'000'000;

// The keeper's folder: $XDG_STATE_HOME/kelpar when that is an absolute
// path, else $HOME/.local/state/kelpar; empty without either.
std::string keptGameFolder(const char* xdgStateHome, const char* home);

// What a kept recording gives at the next start.
struct KeptRecording {
    enum class Kind {
        None,      // nothing kept: a new game
        Resume,    // a game to bring back
        SetAside,  // something that is no game to bring back: a new game, and it goes aside
    };
    Kind kind = Kind::None;
    Script script;              // Resume: the recording as it reads
    int64_t reachedMicros = 0;  // Resume: the time it reached
    std::string text;           // Resume: its whole lines that read, as kept
    bool cut = false;           // Resume: something was left off its end
    std::string reason;         // SetAside: why, for the player
};

// The rules for a kept recording's text: its whole lines up to the first
// that does not read as the keeper writes them (a line cut in the middle is
// left off); it must name this program's version in its made-by line and
// have its clock and date before its first input.  Inputs only (keys, moves
// and clicks): a line that asks for a shot, a dump or a close ends it.
KeptRecording parseKeptGame(const std::string& text);

// The same for the file at `path`: a missing file is None; a link, a FIFO
// or anything else that is no regular file, a file that cannot be read and
// one longer than MaxKeptBytes are SetAside, without ever waiting on it.
KeptRecording readKeptGame(const std::string& path);

// Moves `path` aside as `path` + ".old" (in place of an older one); false
// with `reason` when it cannot be moved.
bool setKeptGameAside(const std::string& path, std::string& reason);

// Where the keeper's recording is kept.
class KeptStore {
public:
    virtual ~KeptStore() = default;
    // The whole recording, in place of what was kept.
    virtual bool replace(const std::string& text, std::string& reason) = 0;
    // Whole lines at the end of the recording kept.
    virtual bool append(const std::string& lines, std::string& reason) = 0;
    // What has been appended is made to last (a power cut keeps it).
    virtual void sync() {}
    // Nothing is kept any more.
    virtual void drop() = 0;
};

// A kept recording in a file on the disk: replaced as the table is
// (a whole new file renamed over it), appended to through a descriptor
// opened for appending, never through a link.
class KeptFile : public KeptStore {
public:
    explicit KeptFile(std::string path) : path_(std::move(path)) {}
    ~KeptFile() override;
    KeptFile(const KeptFile&) = delete;
    KeptFile& operator=(const KeptFile&) = delete;

    bool replace(const std::string& text, std::string& reason) override;
    bool append(const std::string& lines, std::string& reason) override;
    void sync() override;
    void drop() override;
    const std::string& path() const { return path_; }

private:
    void closeFile();
    std::string path_;
    int fd = -1;
    bool unsynced = false;
};

// The one keeper of the kept game: an advisory lock (flock) on `path` +
// ".lock", tried once (never waited for) and held as long as the object
// lives.  A second program finds it held and keeps nothing.
class KeeperLock {
public:
    explicit KeeperLock(const std::string& path);
    ~KeeperLock();
    KeeperLock(const KeeperLock&) = delete;
    KeeperLock& operator=(const KeeperLock&) = delete;
    bool held() const { return fd >= 0; }
    // Not held because another program holds it (else reason() tells why).
    bool heldByAnother() const { return byAnother; }
    const std::string& reason() const { return reason_; }

private:
    int fd = -1;
    bool byAnother = false;
    std::string reason_;
};

// The keeper: the session's recording, held in memory from the program's
// start and in the store while a game is played.
class KeptGame {
public:
    explicit KeptGame(KeptStore& store) : store(store) {}
    KeptGame(const KeptGame&) = delete;
    KeptGame& operator=(const KeptGame&) = delete;

    // A new session from the program's start: nothing is in the store
    // until a game begins.
    void begin(const WallClock& start, const TableAtStart& table);
    // A session brought back: `text` is its recording as the store holds
    // it (whole lines), written there again as it was read.  The session
    // goes on from the end of it.
    void resume(const std::string& text, int64_t reachedMicros);
    bool keeping() const { return active; }
    // The inputs go to this writer as they enter the machine.
    ScriptWriter& writer() { return writer_; }

    // After each step of the machine's clock, at its time: the pointer's
    // place, and at least once a second the time reached.
    void stepEnded(int64_t nowMicros);
    // The program is closed (a closed window keeps the game): the time
    // reached is marked now.
    void closing(int64_t nowMicros);
    // A game begins: the store holds the session from now on.
    void gameBegins();
    // The game is over (or the player starts over): the store drops it.
    void gameOver();
    // Nothing is kept from now on (the store has failed).
    void stop();
    // The last failure of the store, once, for the player; empty when none
    // is new.
    std::string takeProblem();
    // `tell` hears of a failure of the store (once: the keeping stops).
    void whenFailing(std::function<void(const std::string&)> tell) { teller = std::move(tell); }
    bool stored() const { return inStore; }
    const std::string& sessionText() const { return session; }

private:
    void add(const std::string& line);
    void fail(const std::string& reason);

    KeptStore& store;
    ScriptWriter writer_;
    std::string session;     // every line since the program's start
    bool active = false;     // the session is being kept
    bool inStore = false;
    int64_t lastMarkMicros = 0;
    std::string problem;
    std::function<void(const std::string&)> teller;
};

}  // namespace platform
