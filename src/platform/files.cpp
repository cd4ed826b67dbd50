// The DOS file layer: opening for reading, measuring and reading an open
// file, the file test, and the one mapping of host errors to DOS status codes.
#include "platform/files.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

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

std::FILE* openForReading(const std::string& dosName, int& status) {
    if (dosName.empty()) {
        status = FileNotFound;
        return nullptr;
    }
    const std::string name = inDataFolder(dosName);
    // A folder opens on some systems but is no file.
    std::error_code ec;
    if (std::filesystem::is_directory(name, ec)) {
        status = AccessDenied;
        return nullptr;
    }
    std::FILE* file;
    do {
        errno = 0;
        file = std::fopen(name.c_str(), "rb");
    } while (!file && errno == EINTR);
    status = file ? DosOk : dosStatus(errno, name);
    return file;
}

int32_t fileLength(std::FILE* file, int& status) {
    struct stat info;
    if (::fstat(::fileno(file), &info) != 0) {
        status = dosStatus(errno, "");
        return -1;
    }
    if (info.st_size < 0 || info.st_size > INT32_MAX) {
        status = GeneralFailure;
        return -1;
    }
    status = DosOk;
    return int32_t(info.st_size);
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

}  // namespace platform
