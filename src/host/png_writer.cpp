/*
 * Checks the picture's size, opens the file and has libpng write the rows top down, then reports
 * one outcome for encoding and closing together. The caller keeps ownership of the pixels; the
 * file handle is opened and closed in writePng, and encode only borrows it.
 */
#include "host/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// libpng reports its errors by longjmp; everything it needs is set up
// before the jump point, so no local changes between setjmp and a jump.
bool encode(std::FILE* file, int width, int height, const uint8_t* rgb) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // A libpng error in the calls below lands here with a nonzero value; both structs are freed,
    // and the file stays open for writePng to close.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, rgb + static_cast<size_t>(y) * width * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
              std::string& error) {
    // The sign test comes first, since a negative size cast to size_t would turn huge. A 4 x 2
    // picture needs 24 bytes; extra bytes are ignored.
    if (width <= 0 || height <= 0 ||
        rgb.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
        error = "picture has the wrong size";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool encoded = encode(file, width, height, rgb.data());
    // The file is closed even after a failed encode. fclose flushes what is still buffered, so a
    // full disk may show up only here.
    const bool closed = std::fclose(file) == 0;
    if (!encoded || !closed) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace platform
