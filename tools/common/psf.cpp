/*
 * Reads a console font into memory and unpacks it into rows of pixel bits plus a map from Unicode
 * character to glyph index. The loader takes sizes and offsets from whichever of two header forms
 * the file carries, checks them against the file's length, and only then cuts out the glyphs. The
 * Unicode table after the glyphs is walked in glyph order; lookups go through the map it fills.
 */
#include "psf.h"

#include <zlib.h>

#include <cstring>

namespace fontsource {

namespace {

bool readWholeFile(const std::string& path, std::vector<uint8_t>& data, std::string& error) {
    gzFile f = gzopen(path.c_str(), "rb");   // reads plain files as they are
    if (!f) {
        error = "cannot open " + path;
        return false;
    }
    uint8_t buffer[65536];
    int n;
    while ((n = gzread(f, buffer, sizeof buffer)) > 0) data.insert(data.end(), buffer, buffer + n);
    // gzread gives 0 at the end of the data and a negative number on an error, so only a loop that
    // ended on 0 read the whole file.
    bool ok = n == 0;
    gzclose(f);
    if (!ok) error = "cannot read " + path;
    return ok;
}

uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

// Decodes one UTF-8 sequence at data[pos]; returns 0 and stops at a bad byte.
char32_t nextUtf8(const std::vector<uint8_t>& data, size_t& pos, size_t end) {
    uint8_t b = data[pos++];
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) return 0;
    // The mask keeps the payload bits of the lead byte: E2 96 BA has two extra bytes, so E2 & 0x0F
    // gives 2, and the loop makes 0x96 and then 0x25BA of it.
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        // The offending byte is not consumed, so an end mark that cuts a sequence short is still
        // seen by the caller.
        if (pos >= end || (data[pos] & 0xC0) != 0x80) return 0;
        c = c << 6 | (data[pos++] & 0x3F);
    }
    return c;
}

}  // namespace

const std::vector<uint32_t>* ConsoleFont::find(char32_t character) const {
    auto it = glyphOf.find(character);
    return it == glyphOf.end() ? nullptr : &glyphs[it->second];
}

bool loadConsoleFont(const std::string& path, ConsoleFont& font, std::string& error) {
    std::vector<uint8_t> data;
    if (!readWholeFile(path, data, error)) return false;
    font = ConsoleFont{};
    size_t glyphCount = 0, glyphBytes = 0, headerSize = 0;
    bool hasTable = false, psf2 = false;
    if (data.size() >= 4 && data[0] == 0x36 && data[1] == 0x04) {
        glyphCount = (data[2] & 1) ? 512 : 256;
        hasTable = (data[2] & 6) != 0;
        glyphBytes = data[3];
        font.width = 8;
        font.height = data[3];
        headerSize = 4;
    } else if (data.size() >= 32 && le32(&data[0]) == 0x864AB572u) {
        psf2 = true;
        headerSize = le32(&data[8]);
        hasTable = le32(&data[12]) & 1;
        glyphCount = le32(&data[16]);
        glyphBytes = le32(&data[20]);
        font.height = int(le32(&data[24]));
        font.width = int(le32(&data[28]));
    } else {
        error = path + " is not a console font";
        return false;
    }
    int rowBytes = (font.width + 7) / 8;
    // Rows are held in 32 bits, hence the width limit. The last test keeps every glyph read below
    // inside the data.
    if (font.width < 1 || font.width > 32 || font.height < 1 || font.height > 64 ||
        glyphBytes < size_t(rowBytes) * size_t(font.height) || glyphCount > 65536 ||
        headerSize + glyphCount * glyphBytes > data.size()) {
        error = path + " has a damaged header";
        return false;
    }
    for (size_t g = 0; g < glyphCount; ++g) {
        const uint8_t* p = &data[headerSize + g * glyphBytes];
        std::vector<uint32_t> rows(size_t(font.height));
        for (int r = 0; r < font.height; ++r) {
            uint32_t v = 0;
            for (int b = 0; b < rowBytes; ++b) v = v << 8 | p[r * rowBytes + b];
            // Rows are padded on the right to whole bytes; a 12-pixel row fills 2 bytes and is
            // shifted down by 4, which puts its leftmost pixel in bit 11.
            rows[size_t(r)] = v >> (rowBytes * 8 - font.width);
        }
        font.glyphs.push_back(std::move(rows));
    }
    size_t pos = headerSize + glyphCount * glyphBytes;
    if (!hasTable) {
        // Without a table a glyph's index serves as its character code, for the first 256 glyphs
        // at most.
        for (size_t g = 0; g < glyphCount && g < 256; ++g) font.glyphOf[char32_t(g)] = int(g);
        return true;
    }
    size_t end = data.size();
    for (size_t g = 0; g < glyphCount && pos < end; ++g) {
        if (psf2) {
            // UTF-8 sequences; 0xFE starts multi-character sequences, 0xFF ends the glyph.
            bool inSequence = false;
            while (pos < end && data[pos] != 0xFF) {
                if (data[pos] == 0xFE) {
                    inSequence = true;
                    ++pos;
                    continue;
                }
                char32_t c = nextUtf8(data, pos, end);
                // Members of a sequence are decoded only to move past them, since they stand for a
                // combination and not for one character. emplace keeps the first glyph when a
                // character is listed twice.
                if (!inSequence && c) font.glyphOf.emplace(c, int(g));
            }
            ++pos;
        } else {
            // 16-bit little-endian entries; 0xFFFE starts sequences, 0xFFFF ends the glyph.
            bool inSequence = false;
            while (pos + 1 < end) {
                uint16_t u = uint16_t(data[pos] | data[pos + 1] << 8);
                pos += 2;
                if (u == 0xFFFF) break;
                if (u == 0xFFFE) {
                    inSequence = true;
                    continue;
                }
                if (!inSequence) font.glyphOf.emplace(char32_t(u), int(g));
            }
        }
    }
    return true;
}

}  // namespace fontsource
