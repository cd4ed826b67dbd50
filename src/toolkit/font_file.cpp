#include "toolkit/font_file.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/files.h"

namespace toolkit {

namespace {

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
    // DOS takes the name as a zero-ended string in a buffer of 80 bytes: it
    // ends at its first zero and at 79 characters.
    std::string name = fontBaseName(fontName) + ".JFT";
    name.erase(std::min({name.size(), name.find('\0'), platform::LongestDosName}));
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
        platform::openForReading(name, status), std::fclose);
    if (!file) return;
    // No font longer than the store can hold is read, however large the file.
    const int64_t length = platform::hostFileLength(file.get(), status);
    if (length < 0) return;
    if (length > MaxStoreBound) {
        status = 1;
        return;
    }
    auto readBytes = [&file](uint8_t* destination, int32_t count) {
        int readStatus = 0;
        platform::readBytes(file.get(), destination, count, readStatus);
        return readStatus;
    };
    storeFont(fontStore, int32_t(length), readBytes, fontId, status);
}

bool fontHoldsCodes(const FontStore& store, int fontId, int firstCode, int lastCode) {
    constexpr long HeaderWords = 17, GlyphWords = 17;
    const int upper = store.upperBound();
    if (fontId < 2 || fontId > LastFontId || fontId + 1 > upper) return false;
    const long d = store.element[size_t(fontId)];
    const long end = std::min<long>(upper, store.element[size_t(fontId) + 1]);
    if (d < FirstData || end - d < HeaderWords) return false;
    int codeOffset = store.element[size_t(d) + 2];
    if (codeOffset == 0) codeOffset = -31;
    const long first = long(firstCode) + codeOffset, last = long(lastCode) + codeOffset;
    return first >= 1 && d + GlyphWords * last + GlyphWords <= end;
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
