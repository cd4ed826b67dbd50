// The DOS file layer: opening for reading, the file test, and the one
// mapping of host errors to DOS status codes.
#include "platform/files.h"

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
    errno = 0;
    std::FILE* file = std::fopen(name.c_str(), "rb");
    status = file ? DosOk : dosStatus(errno, dosName);
    return file;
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
