// The DOS file layer: opening for reading, measuring and reading an open
// file, the file test, and the one mapping of host errors to DOS status codes.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>
#include <thread>

#include "platform/backend.h"
#include "platform/files_seam.h"

namespace platform {

int dosStatus(int error, const std::string& name) {
    switch (error) {
    case ENOENT: {
        const std::filesystem::path parent = std::filesystem::path(name).parent_path();
        std::error_code ec;
        if (!parent.empty() && !std::filesystem::is_directory(parent, ec)) return PathNotFound;
        return FileNotFound;
    }
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return PathNotFound;
    case EMFILE:
    case ENFILE:
        return TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
        return AccessDenied;
    case EROFS:
        return WriteProtected;
    default:
        return GeneralFailure;   // EIO and everything else
    }
}

namespace {

std::string dataFolder;

}  // namespace

void setDataFolder(const std::string& folder) { dataFolder = folder; }

std::string inDataFolder(const std::string& name) {
    if (dataFolder.empty() || name.empty() || name[0] == '/') return name;
    return dataFolder + "/" + name;
}

namespace {

// Opens `name` for reading without waiting: a FIFO with no writer, a
// device or a socket could hold the open (or the reads) forever, so the open
// does not wait, and anything but a regular file is closed again.  -1 with
// errno set (EISDIR for a folder, EACCES for the other kinds, which also
// set `notRegular`).
int openRegularFile(const std::string& name, bool* notRegular = nullptr) {
    int fd;
    do {
        fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        if (notRegular && !S_ISDIR(info.st_mode)) *notRegular = true;
        errno = S_ISDIR(info.st_mode) ? EISDIR : EACCES;
        return -1;
    }
    // Reads of a regular file never wait; blocking reads are plain reads.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

}  // namespace

std::FILE* openForReading(const std::string& dosName, int& status) {
    if (dosName.empty()) {
        status = FileNotFound;
        return nullptr;
    }
    const std::string name = inDataFolder(dosName);
    const int fd = openRegularFile(name);
    std::FILE* file = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
    if (fd >= 0 && !file) ::close(fd);
    status = file ? DosOk : dosStatus(errno, name);
    return file;
}

int64_t hostFileLength(std::FILE* file, int& status) {
    struct stat info;
    if (::fstat(::fileno(file), &info) != 0 || info.st_size < 0) {
        status = dosStatus(errno, "");
        return -1;
    }
    status = DosOk;
    return int64_t(info.st_size);
}

int32_t fileLength(std::FILE* file, int& status) {
    const int64_t length = hostFileLength(file, status);
    if (length < 0) return -1;
    if (length > INT32_MAX) {
        status = GeneralFailure;
        return -1;
    }
    return int32_t(length);
}

int32_t readBytes(std::FILE* file, uint8_t* destination, int32_t count, int& status) {
    int32_t got = 0;
    status = DosOk;
    while (got < count) {
        errno = 0;
        got += int32_t(std::fread(destination + got, 1, size_t(count - got), file));
        if (got == count) break;
        if (std::ferror(file)) {
            if (errno == EINTR) {
                std::clearerr(file);
                continue;
            }
            status = dosStatus(errno, "");
            return got;
        }
        if (std::feof(file)) {
            status = FileEnded;
            return got;
        }
    }
    return got;
}

void fileExists(const std::string& name, int& result) {
    result = 0;
    const std::string cut = name.substr(0, LongestDosName);
    if (cut.empty()) return;
    int status = 0;
    std::FILE* file = openForReading(cut, status);
    if (!file) return;
    std::fclose(file);
    result = -1;
}

// --- the files the program writes -------------------------------------------

namespace seam {
FileStep failingFileStep = FileStep::None;
std::function<std::string(const std::string&, int)> scratchNameAt;
std::function<void(const std::string&)> beforeLock;
}  // namespace seam

namespace {

bool fails(seam::FileStep step) { return seam::failingFileStep == step; }

std::string systemReason(int error) { return std::strerror(error); }

// A name beside `path` that no one can have guessed before: the pid, a
// count and random bits.
std::string scratchName(const std::string& path) {
    static unsigned counter = 0;
    static std::mt19937_64 bits{std::random_device{}() ^
                                uint64_t(std::chrono::steady_clock::now().time_since_epoch().count())};
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".new-%ld-%u-%08llx", long(::getpid()), ++counter,
                  static_cast<unsigned long long>(bits() & 0xFFFFFFFFu));
    return path + suffix;
}

std::string folderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

}  // namespace

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

KeptFileRead readKeptFile(const std::string& path, size_t limit, std::string& contents,
                          std::string& reason) {
    contents.clear();
    reason.clear();
    bool notRegular = false;
    const int fd = openRegularFile(path, &notRegular);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return KeptFileRead::Missing;
        reason = errno == EISDIR ? "it is a folder"
                 : notRegular    ? "it is not a regular file"
                                 : systemReason(errno);
        return KeptFileRead::Unreadable;
    }
    contents.resize(limit);
    size_t got = 0;
    bool failed = fails(seam::FileStep::Read);
    int error = EIO;
    while (!failed && got < limit) {
        const ssize_t n = ::read(fd, contents.data() + got, limit - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            failed = true;
            error = errno;
        }
        if (n <= 0) break;
        got += size_t(n);
    }
    ::close(fd);
    contents.resize(failed ? 0 : got);
    if (failed) {
        reason = systemReason(error);
        return KeptFileRead::Unreadable;
    }
    return KeptFileRead::Read;
}

bool replaceKeptFile(const std::string& path, const std::string& contents, std::string& reason) {
    // The new file keeps the old one's rights; a first one gets the usual ones.
    mode_t mode = 0666;
    bool keepMode = false;
    struct stat old;
    if (::stat(path.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
        keepMode = true;
    }

    std::string scratch;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        scratch = seam::scratchNameAt ? seam::scratchNameAt(path, attempt) : scratchName(path);
        if (fails(seam::FileStep::Open)) {
            errno = EACCES;
            break;
        }
        fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST && errno != EINTR) break;
    }
    if (fd < 0) {
        reason = systemReason(errno);
        return false;
    }

    auto step = [&](seam::FileStep which, bool ok) {
        if (fails(which)) {
            ok = false;
            errno = which == seam::FileStep::Write ? ENOSPC : EIO;
        }
        if (!ok && reason.empty()) reason = systemReason(errno);
        return ok;
    };
    reason.clear();
    bool whole = !keepMode || step(seam::FileStep::Open, ::fchmod(fd, mode) == 0);
    // A disk that fills up takes part of the contents before it refuses the rest.
    const size_t taken = fails(seam::FileStep::Write) ? contents.size() / 2 : contents.size();
    whole = whole && step(seam::FileStep::Write, writeAll(fd, contents.data(), taken));
    whole = whole && step(seam::FileStep::Sync, ::fsync(fd) == 0);
    whole = step(seam::FileStep::Close, ::close(fd) == 0) && whole;
    // A rename the disk refuses leaves the old file in place.
    whole = whole && step(seam::FileStep::Rename,
                          !fails(seam::FileStep::Rename) &&
                              ::rename(scratch.c_str(), path.c_str()) == 0);
    if (!whole) {
        ::unlink(scratch.c_str());
        return false;
    }
    // The rename itself is on the disk only once the folder is.
    const int folder = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    // A host whose folder is not the disk keeps the new file now.
    return backend().fileReplaced(path.c_str(), reason);
}

void removeLeftScratchFiles(const std::string& path) {
    const std::filesystem::path file(path);
    const std::string stem = file.filename().string() + ".new";
    std::error_code error;
    std::filesystem::directory_iterator entries(folderOf(path), error), end;
    for (; !error && entries != end; entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        if (name.compare(0, stem.size(), stem) != 0) continue;
        if (name.size() > stem.size() && name[stem.size()] != '-') continue;
        // A folder of that name is not the program's: it stays.
        const auto type = entries->symlink_status(error).type();
        if (type == std::filesystem::file_type::regular || type == std::filesystem::file_type::symlink)
            ::unlink(entries->path().c_str());
    }
}

KeptFileLock::KeptFileLock(const std::string& path) {
    const std::string name = path + ".lock";
    if (fails(seam::FileStep::Lock)) {
        reason_ = systemReason(EACCES);
        return;
    }
    int fd;
    do {
        fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                    0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        reason_ = name + ": " + systemReason(errno);
        return;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        reason_ = name + " is not a regular file";
        return;
    }
    if (seam::beforeLock) seam::beforeLock(path);
    // Another game saves its entry in a few milliseconds; one that holds the
    // lock for longer is not waited for.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) ||
            std::chrono::steady_clock::now() > giveUp) {
            reason_ = name + ": " + (errno == EWOULDBLOCK ? std::string("held by another program")
                                                          : systemReason(errno));
            ::close(fd);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The host's lock of its own storage, inside this one.
    if (!backend().lockKeptFile(path.c_str(), reason_)) {
        ::close(fd);
        return;
    }
    path_ = path;
    fd_ = fd;
}

KeptFileLock::~KeptFileLock() {
    if (fd_ < 0) return;
    backend().unlockKeptFile(path_.c_str());
    ::close(fd_);   // closing lets go of the lock
}

}  // namespace platform
