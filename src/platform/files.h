// The DOS file layer: host files seen as DOS sees them.  Host errors become
// DOS status codes here and nowhere else, so the same failure gives the same
// status to every caller (the font loader, the picture decoder, the text
// reader and the file test).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace platform {

// The DOS status codes the program can meet.
enum DosStatus : int {
    DosOk = 0,
    FileNotFound = 2,
    PathNotFound = 3,
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    WriteProtected = 19,
    GeneralFailure = 31,   // the critical errors, which on DOS bring up the system's prompt
    // Not an error of DOS's own: its read just returns fewer bytes than were
    // asked for when the file ends first, and readBytes reports that so.
    FileEnded = -1,
};

// DOS path buffers hold 80 bytes with the terminator.
constexpr size_t LongestDosName = 79;

// The DOS status for a host call on `name` that failed with errno `error`.
// A missing folder on the way is "path not found", a missing file "file not
// found"; `name` may be empty when no name is at hand.
int dosStatus(int error, const std::string& name);

// The program's files are read from `folder` (empty: the current folder):
// every relative name the program opens is taken inside it.
void setDataFolder(const std::string& folder);
std::string inDataFolder(const std::string& name);

// Opens `name` for reading as DOS would.  Only a regular file is a file: a
// folder, a FIFO, a device or a socket is refused (access denied) without
// waiting on it.  Null with `status` set on failure, else status 0.
std::FILE* openForReading(const std::string& name, int& status);

// The length in bytes of an open file, however large; -1 with `status` set
// when the system will not tell, else status 0.
int64_t hostFileLength(std::FILE* file, int& status);

// The length in bytes of an open file; the position stays.  -1 with
// `status` set when the system will not tell, or when the length does not
// fit DOS's 32-bit count (general failure), else status 0.
int32_t fileLength(std::FILE* file, int& status);

// Reads up to `count` bytes from the position on.  Returns how many came;
// status 0 when all of them did, FileEnded when the file ended first, else
// the DOS status of the failure.
int32_t readBytes(std::FILE* file, uint8_t* destination, int32_t count, int& status);

// result = -1 when the file can be opened for reading, else 0.  The name is
// cut to 79 characters; an empty name gives 0 without touching the disk.
void fileExists(const std::string& name, int& result);

// --- the files the program writes -------------------------------------------
//
// Host paths, not DOS names: these are not taken inside the data folder.

// The most of the top-ten table the program reads (ten rows need 530
// bytes), and so the most of one a recording holds: the two are one bound.
constexpr size_t MaxTableBytes = 4096;

// What became of reading a file the program keeps.
enum class KeptFileRead {
    Read,         // the file is there and was read (up to the limit asked)
    Missing,      // there is no such file
    Unreadable,   // it is there but cannot be read: no rights, an I/O error,
                  // or it is no regular file
};

// Reads the first `limit` bytes of the regular file `path` (the rest is not
// looked at) without ever waiting on a FIFO or device.  `reason` tells why a
// file could not be read.
KeptFileRead readKeptFile(const std::string& path, size_t limit, std::string& contents,
                          std::string& reason);

// Replaces the file `path` with `contents` as a database would: a scratch
// file made afresh beside it (exclusively, never through a link, with the
// old file's mode), written whole and flushed to the disk, renamed over the
// file, and the folder flushed; then the backend is told
// (Backend::fileReplaced), so that a host whose folder is not the disk keeps
// it.  The old file is left as it was unless the new one is whole in its
// place.  False with `reason` when that failed, or the host could not keep it.
bool replaceKeptFile(const std::string& path, const std::string& contents, std::string& reason);

// Writes all of `size` bytes to the open file `fd`, going on after
// interruptions and short writes; false with errno said when it cannot.
bool writeAll(int fd, const char* data, size_t size);

// Removes the scratch files replaceKeptFile left beside `path` when the
// program ended between their creation and the rename (and the scratch
// file of older versions, `path` + ".new").  Only safe while every writer
// of `path` is kept out by its KeptFileLock.  Links are removed, never
// followed.
void removeLeftScratchFiles(const std::string& path);

// An advisory lock (flock) on the file `path` + ".lock", made when missing,
// held for as long as the object lives, with the backend's own lock of the
// file inside it (Backend::lockKeptFile).  Another holder is waited for a
// few seconds at most.  locked() is false with reason() when it could not
// be had.
class KeptFileLock {
public:
    explicit KeptFileLock(const std::string& path);
    ~KeptFileLock();
    KeptFileLock(const KeptFileLock&) = delete;
    KeptFileLock& operator=(const KeptFileLock&) = delete;
    bool locked() const { return fd_ >= 0; }
    const std::string& reason() const { return reason_; }

private:
    int fd_ = -1;
    std::string path_;
    std::string reason_;
};

}  // namespace platform
