// The picture decoder: a 128-byte header, then run-length-encoded plane
// lines written straight onto the drawing page as they come.
#include "resources/picture.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "platform/files.h"
#include "platform/screen.h"

namespace resources {

namespace {

constexpr int HeaderSize = 128;
constexpr int BufferSize = 128;
constexpr uint8_t ZsoftMarker = 10;

// Where the bytes of a picture come from: an open file or a block of memory.
struct ByteSource {
    std::FILE* file = nullptr;
    const uint8_t* data = nullptr;
    size_t size = 0, position = 0;

    // Up to `count` bytes into `out`; 0 at the end of the data.
    size_t read(uint8_t* out, size_t count) {
        if (file) return std::fread(out, 1, count, file);
        const size_t n = std::min(count, size - position);
        if (n) std::memcpy(out, data + position, n);
        position += n;
        return n;
    }
};

// The encoded data, read through a 128-byte buffer.
class CodeReader {
public:
    explicit CodeReader(ByteSource& source) : source_(source) {}
    bool next(uint8_t& byte) {
        if (index_ == filled_) {
            filled_ = source_.read(buffer_.data(), BufferSize);
            index_ = 0;
            if (filled_ == 0) return false;
        }
        byte = buffer_[index_++];
        return true;
    }

private:
    ByteSource& source_;
    std::array<uint8_t, BufferSize> buffer_{};
    size_t filled_ = 0, index_ = 0;
};

// Puts decoded bytes at successive positions of the current plane line;
// a full line goes on with the next plane, the last plane with the next row.
class PlaneWriter {
public:
    PlaneWriter(int x, int y, int planes, int lineLength)
        : x_(x), y_(y), planes_(planes), lineLength_(lineLength) {
        // Bytes of a line from this one on start right of the page.
        const int64_t onPage = (platform::ScreenWidth - x_ + 7) / 8;
        bytesOnPage_ = int(std::clamp<int64_t>(onPage, 0, lineLength_));
        startRow();
    }

    // False once the picture has gone past the bottom of the page.
    bool pageLeft() const { return y_ + row_ < platform::ScreenHeight; }

    // Writes `value` `count` times; a run may go on into the next plane
    // line and the next row.
    void put(uint8_t value, int count) {
        while (count > 0 && pageLeft()) {
            const int n = std::min(count, lineLength_ - byteInLine_);
            if (rowOnPage_)
                for (int b = byteInLine_; b < byteInLine_ + n && b < bytesOnPage_; ++b)
                    putPixels(value, b);
            byteInLine_ += n;
            count -= n;
            if (byteInLine_ < lineLength_) return;
            byteInLine_ = 0;
            if (++plane_ < planes_) continue;
            plane_ = 0;
            ++row_;
            startRow();
        }
    }

private:
    // The eight pixels of a byte go to x + 8 * (byte in line) and on; those
    // right of the page fall off the edge, as do any left of it.
    void putPixels(uint8_t value, int byteInLine) {
        const int64_t left = x_ + int64_t(8) * byteInLine;
        if (left >= platform::ScreenWidth || left + 8 <= 0) return;
        const uint8_t bit = uint8_t(1u << plane_);
        if (rowPixels_ && left >= 0 && left + 8 <= platform::ScreenWidth) {
            // The whole byte lands on the page in one piece of video memory.
            uint8_t* pixels = rowPixels_ + left;
            const uint8_t keep = uint8_t(~bit);
            for (int k = 0; k < 8; ++k)
                pixels[k] = uint8_t((pixels[k] & keep) | ((value >> (7 - k) & 1) << plane_));
            return;
        }
        for (int k = 0; k < 8; ++k) {
            const int64_t px = left + k;
            if (px < 0 || px >= platform::ScreenWidth) continue;
            uint8_t& pixel = rowPixels_ ? rowPixels_[px] : platform::drawPagePixel(int(px), int(screenRow_));
            if (value >> (7 - k) & 1)
                pixel |= bit;
            else
                pixel &= uint8_t(~bit);
        }
    }

    // Finds the current row on the drawing page: a pointer to its pixels when
    // the row lies in one piece of video memory, none when it wraps at 64 KiB.
    void startRow() {
        screenRow_ = y_ + row_;
        rowOnPage_ = screenRow_ >= 0 && screenRow_ < platform::ScreenHeight;
        rowPixels_ = nullptr;
        if (!rowOnPage_) return;
        platform::ScreenState& s = platform::screen();
        const uint32_t start =
            (s.drawOffset + uint32_t(screenRow_) * platform::BytesPerRow) & 0xFFFF;
        if (start + platform::BytesPerRow <= platform::VideoAddresses)
            rowPixels_ = s.vram.data() + size_t(start) * 8;
    }

    const int64_t x_, y_;
    const int planes_, lineLength_;
    int bytesOnPage_ = 0;
    int plane_ = 0, byteInLine_ = 0;
    int64_t row_ = 0, screenRow_ = 0;
    bool rowOnPage_ = false;
    uint8_t* rowPixels_ = nullptr;
};

void decodeFrom(ByteSource& source, int x, int y, int& result) {
    std::array<uint8_t, HeaderSize> header{};
    source.read(header.data(), HeaderSize);
    if (header[0] != ZsoftMarker) {
        result = NotAPicture;
        return;
    }
    // Until the page is full, the picture is not whole.
    result = PictureCutShort;
    const int planes = header[65];
    const int lineLength = header[66] | header[67] << 8;
    // Other plane counts, and empty lines, never occur in the program's
    // files; rather than guess at them nothing is drawn.
    if (planes < 1 || planes > 4 || lineLength == 0) return;

    CodeReader reader(source);
    PlaneWriter writer(x, y, planes, lineLength);
    uint8_t code = 0, value = 0;
    while (writer.pageLeft() && reader.next(code)) {
        int count = 1;
        value = code;
        if ((code & 0xC0) == 0xC0) {
            count = code & 0x3F;   // a count of 0 writes nothing
            if (!reader.next(value)) break;
        }
        writer.put(value, count);
    }
    // A picture that stops short of the bottom row leaves part of the page as
    // it was: the caller must know that it did not get the whole picture.
    if (!writer.pageLeft()) result = PictureDecoded;
    platform::touchScreen();
}

}  // namespace

void decodePicture(const std::string& fileName, int x, int y, int& result) {
    std::FILE* file = platform::openForReading(fileName, result);
    if (!file) return;
    const int64_t length = platform::hostFileLength(file, result);
    if (length > LongestPicture) result = PictureTooLong;
    if (length < 0 || length > LongestPicture) {
        std::fclose(file);
        return;
    }
    ByteSource source;
    source.file = file;
    decodeFrom(source, x, y, result);
    std::fclose(file);
}

void decodePictureBytes(const uint8_t* data, size_t size, int x, int y, int& result) {
    ByteSource source;
    source.data = data;
    source.size = data ? size : 0;
    decodeFrom(source, x, y, result);
}

}  // namespace resources
