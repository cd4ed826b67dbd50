#include "toolkit/font_file.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

namespace toolkit {

namespace {

// --- the toolkit's own file layer -------------------------------------------
// Four operations that report a DOS status instead of failing: 0 is success,
// 2 file not found, 3 path not found, 4 too many open files, 5 access
// denied, 19 write-protected and 31 general failure (the critical errors, which
// on DOS would otherwise bring up the system's prompt).

constexpr size_t NameLimit = platform::LongestDosName;   // characters of a name the open passes on


// accessMode 0 read only, 1 write only, 2 read and write.  The host has no
// sharing modes, so sharingMode (compatibility = 0) asks for nothing more.
void openFile(const std::string& name, int accessMode, int sharingMode, int& handle, int& status) {
    (void)sharingMode;
    handle = -1;
    char buffer[NameLimit + 1];
    const size_t n = std::min(name.size(), NameLimit);
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    const int flags = accessMode == 1 ? O_WRONLY : accessMode == 2 ? O_RDWR : O_RDONLY;
    int fd;
    do {
        fd = ::open(buffer, flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        status = platform::dosStatus(errno, buffer);
        return;
    }
    // DOS refuses to open a directory as a file.
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        status = platform::dosStatus(errno, buffer);
        ::close(fd);
        return;
    }
    if (S_ISDIR(info.st_mode)) {
        status = platform::AccessDenied;
        ::close(fd);
        return;
    }
    handle = fd;
    status = 0;
}

// The length in bytes, -1 when it cannot be had; the position stays.
int32_t fileLength(int handle) {
    struct stat info;
    if (::fstat(handle, &info) != 0 || info.st_size < 0 || info.st_size > INT32_MAX) return -1;
    return int32_t(info.st_size);
}

// Reads up to `count` bytes; status 0 when all came, -1 when the file ended
// first, else the error code.
int32_t readFile(int handle, uint8_t* destination, int32_t count, int& status) {
    int32_t got = 0;
    status = 0;
    while (got < count) {
        const ssize_t n = ::read(handle, destination + got, size_t(count - got));
        if (n < 0) {
            if (errno == EINTR) continue;
            status = platform::dosStatus(errno, "");
            return got;
        }
        if (n == 0) {
            status = -1;
            return got;
        }
        got += int32_t(n);
    }
    return got;
}

void closeFile(int handle) {
    if (handle >= 0) ::close(handle);
}

// --- placing a font into the store -------------------------------------------

constexpr int FirstData = 10;   // the element just before the first font
constexpr int MarkerWord = 3;   // fileMarker is header word 3

bool isMarker(const FontStore& store, long index) {
    if (index < 0 || index > store.upperBound()) return false;
    const int16_t w = store.element[size_t(index)];
    return w == 255 || w == 254;
}

// The file's bytes, `length` of them, go into the store from element
// first + 1 on, low byte first; returns the status of the read.
template <typename ReadBytes>
int readIntoStore(FontStore& store, int first, int32_t length, ReadBytes& readBytes) {
    if (length == 0) return 0;
    uint8_t* destination = reinterpret_cast<uint8_t*>(store.element.data() + first + 1);
    const int status = readBytes(destination, length);
    if constexpr (std::endian::native == std::endian::big) {
        for (int32_t i = 0; i < (length + 1) / 2; ++i) {
            uint16_t w = uint16_t(store.element[size_t(first + 1 + i)]);
            store.element[size_t(first + 1 + i)] = int16_t(uint16_t(w >> 8 | w << 8));
        }
    }
    return status;
}

// Both load paths, with the file already open and its length known.
// A first font longer than the store can ever hold (MaxStoreBound - 10
// bytes) and a ninth font have no place: status 1, as an append that does
// not fit, and the store stays as it was.
template <typename ReadBytes>
void storeFont(FontStore& store, int32_t length, ReadBytes& readBytes, int& fontId, int& status) {
    fontId = 0;
    if (store.upperBound() <= 1) {
        if (length > MaxStoreBound - FirstData) {
            status = 1;
            return;
        }
        store.element.assign(size_t(length) + FirstData + 1, 0);
        store.element[1] = 1;
        store.element[2] = FirstData;
        store.element[3] = int16_t(FirstData + length / 2);
        status = readIntoStore(store, FirstData, length, readBytes);
        if (!isMarker(store, FirstData + MarkerWord)) status = 4;
        if (status == 0) fontId = 2;
        return;
    }

    const int upper = store.upperBound();
    const int k = store.element[1] + 2;
    if (long(upper) + length > MaxStoreBound || k < 2 || k > LastFontId) {
        status = 1;
        return;
    }
    // The end of the previous font must lie in the store, or there is no
    // telling where the new one would go.
    const int s = store.element[size_t(k)];
    if (s < FirstData || s > upper) {
        status = 1;
        return;
    }
    store.element.resize(size_t(upper) + size_t(length) + 1, 0);
    store.element[size_t(k) + 1] = int16_t(s + length / 2);
    status = readIntoStore(store, s, length, readBytes);
    if (!isMarker(store, long(s) + MarkerWord)) status = 4;
    if (status == 0) {
        store.element[1] = int16_t(k - 1);
        fontId = k;
    }
}

}  // namespace

std::string fontBaseName(const std::string& name) {
    std::string base = name;
    const size_t dot = base.find('.');
    if (dot != std::string::npos) {
        base.erase(dot);
        while (!base.empty() && base.back() == ' ') base.pop_back();
    }
    for (char& c : base) c = char(std::toupper(static_cast<unsigned char>(c)));
    return base;
}

void loadFont(FontStore& fontStore, const std::string& fontName, int& fontId, int& status) {
    fontId = 0;
    int handle = -1;
    openFile(fontBaseName(fontName) + ".JFT", 0, 0, handle, status);
    if (status != 0) return;
    auto readBytes = [handle](uint8_t* destination, int32_t count) {
        int readStatus = 0;
        readFile(handle, destination, count, readStatus);
        return readStatus;
    };
    const int32_t length = fileLength(handle);
    if (length < 0)
        status = 31;   // the disk would not say how long the file is
    else
        storeFont(fontStore, length, readBytes, fontId, status);
    closeFile(handle);
}

void placeFont(FontStore& fontStore, const uint8_t* bytes, size_t length, int& fontId, int& status) {
    fontId = 0;
    if (length > size_t(MaxStoreBound)) {
        status = 1;
        return;
    }
    auto readBytes = [bytes](uint8_t* destination, int32_t count) {
        std::memcpy(destination, bytes, size_t(count));
        return 0;
    };
    storeFont(fontStore, int32_t(length), readBytes, fontId, status);
}

}  // namespace toolkit
