/*
 * Keeps the session's recording and reads it back at the next start. KeptGame gathers the writer's
 * lines in memory and, once a game has begun, passes each on to the store, which KeptFile
 * implements on disk. On the way back readKeptGame loads the file within its size limit and
 * parseKeptGame decides how much of it can be replayed. A failed write to the store ends in fail,
 * after which add and the step calls do nothing.
 */
#include "host/kept_game.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/files.h"

namespace platform {

namespace {

constexpr const char* ReachedPrefix = "# reached ";

// "S" or "S.ffffff" as microseconds; false for anything else.
bool readSeconds(const std::string& text, int64_t& micros) {
    const size_t dot = text.find('.');
    const std::string whole = text.substr(0, dot);
    const std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
    auto digits = [](const std::string& s) {
        // Digits only, so the signs, exponents and spaces that strtod would accept are refused,
        // and "1." fails for its empty fraction. Nine digits at most keep the microseconds far
        // inside 64 bits: "12.5" gives 12500000.
        return !s.empty() && s.size() <= 9 &&
               std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(whole) || (dot != std::string::npos && !digits(fraction))) return false;
    micros = std::llround(std::strtod(text.c_str(), nullptr) * 1e6);
    return true;
}

std::string firstWord(const std::string& line) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) return "";
    return line.substr(start, line.find_first_of(" \t", start) - start);
}

}  // namespace

std::string keptGameFolder(const char* xdgStateHome, const char* home) {
    if (xdgStateHome != nullptr && xdgStateHome[0] == '/') return std::string(xdgStateHome) + "/kelpar";
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/state/kelpar";
    return "";
}

// --- reading it back ------------------------------------------------------------

KeptRecording parseKeptGame(const std::string& text) {
    KeptRecording kept;
    if (text.empty()) return kept;
    // Only whole lines: a line the program was killed in the middle of is not one.
    const size_t lastFeed = text.rfind('\n');
    // For "a\nbc" wholeEnd is 2 and the size 4, so "bc" is left off and cut is set. Without any
    // line end nothing is whole.
    const size_t wholeEnd = lastFeed == std::string::npos ? 0 : lastFeed + 1;
    kept.cut = wholeEnd != text.size();

    Script script;
    ScriptLines lines;
    std::string error;
    bool clockSeen = false, dateSeen = false;
    int64_t reached = 0;
    size_t goodEnd = 0;
    for (size_t pos = 0; pos < wholeEnd;) {
        const size_t feed = text.find('\n', pos);
        const std::string line = text.substr(pos, feed - pos);
        const size_t next = feed + 1;
        if (line.rfind(ReachedPrefix, 0) == 0) {
            int64_t mark = 0;
            if (!readSeconds(line.substr(std::strlen(ReachedPrefix)), mark) ||
                !(script.madeBy.said() && clockSeen && dateSeen))
                break;
            // The later time wins, so a mark that lies before an input already read cannot take
            // the reached time back.
            reached = std::max(reached, mark);
        } else {
            const std::string command = firstWord(line);
            const size_t before = script.events.size();
            // An input before the made-by, clock and date lines ends the reading; goodEnd then
            // still stands after the last accepted line.
            if (command == "at" && !(script.madeBy.said() && clockSeen && dateSeen)) break;
            if (!lines.add(line, script, error)) break;
            bool inputsOnly = true;
            for (size_t i = before; i < script.events.size(); ++i) {
                const EventKind kind = script.events[i].kind;
                inputsOnly = inputsOnly && (kind == EventKind::Key || kind == EventKind::Move ||
                                            kind == EventKind::Click);
            }
            if (!inputsOnly) {
                // The refused line's events are taken out again, so that the script holds just
                // what the text up to goodEnd says.
                script.events.resize(before);
                break;
            }
            clockSeen = clockSeen || command == "clock";
            dateSeen = dateSeen || command == "date";
            if (script.events.size() > before)
                reached = std::max(reached, script.events.back().atMicros);
        }
        goodEnd = next;
        pos = next;
    }

    if (!script.madeBy.said()) {
        kept.kind = KeptRecording::Kind::SetAside;
        kept.reason = "it is no recording of a game of kelpar's";
        return kept;
    }
    if (!otherMaker(script.madeBy).empty()) {
        kept.kind = KeptRecording::Kind::SetAside;
        kept.reason = "it was made by " + script.madeBy.program + " " + script.madeBy.version +
                      ", and this is " + ProgramName + " " + programVersion();
        return kept;
    }
    if (!clockSeen || !dateSeen) {
        kept.kind = KeptRecording::Kind::SetAside;
        kept.reason = "it is damaged before its first input";
        return kept;
    }
    kept.kind = KeptRecording::Kind::Resume;
    // True for a half line at the end as well as for whole lines dropped after the first bad one.
    kept.cut = kept.cut || goodEnd != wholeEnd;
    kept.text = text.substr(0, goodEnd);
    kept.script = std::move(script);
    kept.reachedMicros = reached;
    return kept;
}

KeptRecording readKeptGame(const std::string& path) {
    KeptRecording kept;
    auto aside = [&](const std::string& reason) {
        kept.kind = KeptRecording::Kind::SetAside;
        kept.reason = reason;
        return kept;
    };
    int fd;
    do {
        // O_NONBLOCK lets the open of a FIFO return at once instead of waiting for a writer, and
        // O_NOFOLLOW turns a link at the end of the path into ELOOP.
        fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == ENOENT) return kept;
        if (errno == ELOOP) return aside("it is a link");
        return aside(std::strerror(errno));
    }
    // Zeroed, so that after a failed fstat the folder test below reads a defined value and says
    // no.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const bool folder = S_ISDIR(info.st_mode);
        ::close(fd);
        return aside(folder ? "it is a folder" : "it is no regular file");
    }
    if (info.st_size > static_cast<off_t>(MaxKeptBytes)) {
        ::close(fd);
        return aside("it is larger than " + std::to_string(MaxKeptBytes >> 20) + " MiB");
    }
    // One byte more than the reported size leaves room for the read that returns 0: a file of 100
    // bytes fills 100 of 101, and the next read finds the end without growing the buffer. A file
    // that has grown fills it, and the buffer doubles up to one byte past the limit, which is
    // enough to tell that it is too long.
    std::string text(static_cast<size_t>(info.st_size) + 1, '\0');
    size_t got = 0;
    int error = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        if (n <= 0) break;
        got += size_t(n);
        // A file that grows as it is read is read to the limit only.
        if (got == text.size() && got <= MaxKeptBytes) text.resize(std::min(MaxKeptBytes + 1, got * 2));
    }
    ::close(fd);
    if (error != 0) return aside(std::strerror(error));
    if (got > MaxKeptBytes) return aside("it is larger than " + std::to_string(MaxKeptBytes >> 20) + " MiB");
    text.resize(got);
    return parseKeptGame(text);
}

bool setKeptGameAside(const std::string& path, std::string& reason) {
    if (::rename(path.c_str(), (path + ".old").c_str()) == 0) return true;
    reason = std::strerror(errno);
    return false;
}

// --- the file ------------------------------------------------------------------

KeptFile::~KeptFile() { closeFile(); }

void KeptFile::closeFile() {
    if (fd >= 0) {
        // Lines appended since the last sync are flushed before the descriptor goes, since no
        // later sync could reach them through it.
        if (unsynced) ::fdatasync(fd);
        ::close(fd);
    }
    fd = -1;
    unsynced = false;
}

bool KeptFile::replace(const std::string& text, std::string& reason) {
    // An open descriptor would go on pointing at the old file after the new one is renamed over
    // it, and appended lines would be lost with it. Closed here, it is opened again by name at the
    // next append.
    closeFile();
    return replaceKeptFile(path_, text, reason);
}

bool KeptFile::append(const std::string& lines, std::string& reason) {
    if (fd < 0) {
        do {
            // Without O_CREAT a file that has vanished is an error, rather than a new recording
            // that lacks its beginning.
            fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            reason = path_ + ": " + std::strerror(errno);
            return false;
        }
    }
    if (!writeAll(fd, lines.data(), lines.size())) {
        reason = path_ + ": " + std::strerror(errno);
        return false;
    }
    unsynced = true;
    return true;
}

void KeptFile::sync() {
    if (fd < 0 || !unsynced) return;
    ::fdatasync(fd);
    unsynced = false;
}

void KeptFile::drop() {
    // No sync here, unlike closeFile: the file is removed right after.
    if (fd >= 0) ::close(fd);
    fd = -1;
    unsynced = false;
    ::unlink(path_.c_str());
}

// --- the lock ------------------------------------------------------------------

KeeperLock::KeeperLock(const std::string& path) {
    const std::string name = path + ".lock";
    do {
        fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                    0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        reason_ = name + ": " + std::strerror(errno);
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        fd = -1;
        reason_ = name + " is no regular file";
        return;
    }
    int locked;
    do {
        // The lock belongs to the open descriptor, so it ends with the process even when the
        // destructor does not run. The lock file itself stays on the disk.
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        byAnother = errno == EWOULDBLOCK;
        reason_ = byAnother ? "another KELPAR keeps its game there"
                            : name + ": " + std::strerror(errno);
        ::close(fd);
        fd = -1;
    }
}

KeeperLock::~KeeperLock() {
    if (fd >= 0) ::close(fd);   // closing lets go of the lock
}

// --- the keeper ----------------------------------------------------------------

void KeptGame::begin(const WallClock& start, const TableAtStart& table) {
    session.clear();
    inStore = false;
    problem.clear();
    lastMarkMicros = 0;
    // Set before the writer starts, because add ignores a line that comes while the keeper is
    // inactive.
    active = true;
    writer_.start([this](const std::string& line) { add(line); }, start, table);
}

void KeptGame::resume(const std::string& text, int64_t reachedMicros) {
    session = text;
    problem.clear();
    lastMarkMicros = reachedMicros;
    std::string reason;
    // What was left off the end (a cut line) goes from the store too.
    if (!store.replace(session, reason)) {
        fail(reason);
        return;
    }
    // The store now equals the session, so lines from the writer can be appended from here on.
    // Both flags must be set before it starts.
    inStore = true;
    active = true;
    writer_.start([this](const std::string& line) { add(line); }, {}, {}, true);
}

void KeptGame::add(const std::string& line) {
    if (!active) return;
    // Tested before the line is added, so the session stays within the size that readKeptGame
    // accepts.
    if (session.size() + line.size() > MaxKeptBytes) {
        fail("the game has grown too long to keep");
        return;
    }
    // Memory takes the line even while no game is stored; gameBegins later writes all of it at
    // once.
    session += line;
    std::string reason;
    if (inStore && !store.append(line, reason)) fail(reason);
}

void KeptGame::stepEnded(int64_t nowMicros) {
    if (!keeping()) return;
    writer_.endStep(nowMicros);
    // With the last mark at 5000000, a step at 5999999 returns here and one at 6000000 writes the
    // next mark.
    if (nowMicros - lastMarkMicros < KeptMarkMicros) return;
    lastMarkMicros = nowMicros;
    writer_.reached(nowMicros);
    // Tested after the mark is written, since a failed append clears inStore on the way.
    if (inStore) store.sync();
}

void KeptGame::closing(int64_t nowMicros) {
    if (!keeping()) return;
    lastMarkMicros = nowMicros;
    writer_.reached(nowMicros);
    if (inStore) store.sync();
}

void KeptGame::gameBegins() {
    if (!keeping()) return;
    std::string reason;
    if (!store.replace(session, reason)) {
        fail(reason);
        return;
    }
    inStore = true;
}

void KeptGame::gameOver() {
    // The session and the active flag stay as they are, so a following gameBegins can store the
    // whole session again.
    if (inStore) store.drop();
    inStore = false;
}

// The writer stays open (this may come from inside its sink) but its lines
// go nowhere.
void KeptGame::stop() {
    active = false;
    gameOver();
}

void KeptGame::fail(const std::string& reason) {
    problem = reason;
    // Keeping has stopped before the teller is called, so the callback already sees keeping() and
    // stored() as false.
    stop();
    if (teller) teller(reason);
}

std::string KeptGame::takeProblem() { return std::exchange(problem, std::string()); }

}  // namespace platform
