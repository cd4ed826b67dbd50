#include "pcx.h"

#include <fstream>

#include "platform/screen.h"

namespace assets {

namespace {

void putWord(std::vector<uint8_t>& out, size_t at, int value) {
    out[at] = uint8_t(value & 0xFF);
    out[at + 1] = uint8_t(value >> 8 & 0xFF);
}

// The picture as plane lines, in file order.
std::vector<uint8_t> planeBytes(const Canvas& picture) {
    const int bytesPerLine = (picture.width + 7) / 8;
    std::vector<uint8_t> bytes;
    bytes.reserve(size_t(picture.height) * 4 * bytesPerLine);
    for (int y = 0; y < picture.height; ++y)
        for (int plane = 0; plane < 4; ++plane)
            for (int b = 0; b < bytesPerLine; ++b) {
                uint8_t value = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    int x = b * 8 + bit;
                    if (x < picture.width && (picture.get(x, y) >> plane & 1))
                        value |= uint8_t(0x80 >> bit);
                }
                bytes.push_back(value);
            }
    return bytes;
}

}  // namespace

std::vector<uint8_t> encodePcx(const Canvas& picture) {
    const int bytesPerLine = (picture.width + 7) / 8;
    std::vector<uint8_t> out(128, 0);
    out[0] = 10;   // ZSoft
    out[1] = 5;    // version 3.0 with palette
    out[2] = 1;    // run-length encoding
    out[3] = 1;    // bits per pixel and plane
    putWord(out, 4, 0);
    putWord(out, 6, 0);
    putWord(out, 8, picture.width - 1);
    putWord(out, 10, picture.height - 1);
    putWord(out, 12, 640);   // resolution, as the adapter's
    putWord(out, 14, 350);
    for (int i = 0; i < 16; ++i) {
        std::array<uint8_t, 3> rgb = platform::egaColourRgb(platform::DefaultPalette[i]);
        for (int k = 0; k < 3; ++k) out[16 + i * 3 + k] = rgb[k];
    }
    out[65] = 4;   // colour planes
    putWord(out, 66, bytesPerLine);
    putWord(out, 68, 1);   // colour palette

    // A run may go on from one plane line into the next, but never past the
    // end of a picture row: readers that decode the file row by row (four
    // plane lines at a time) would lose their place otherwise.
    const std::vector<uint8_t> bytes = planeBytes(picture);
    const size_t rowBytes = size_t(4) * bytesPerLine;
    for (size_t i = 0; i < bytes.size();) {
        const size_t rowEnd = (i / rowBytes + 1) * rowBytes;
        size_t run = 1;
        while (i + run < rowEnd && run < 63 && bytes[i + run] == bytes[i]) ++run;
        if (run == 1 && bytes[i] < 0xC0) {
            out.push_back(bytes[i]);
        } else {
            out.push_back(uint8_t(0xC0 | run));
            out.push_back(bytes[i]);
        }
        i += run;
    }
    return out;
}

bool writePcx(const std::string& path, const Canvas& picture, std::string& error) {
    const std::vector<uint8_t> data = encodePcx(picture);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        error = "cannot create " + path;
        return false;
    }
    file.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace assets
