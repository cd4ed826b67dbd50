/*
 * Turns bytes into base64 text and back. The encoder gathers three bytes into 24 bits and cuts
 * them into four 6-bit indexes. The decoder shifts characters into a bit buffer and lets a byte
 * out whenever eight bits are waiting.
 */
#include "host/base64.h"

namespace platform {

namespace {

const char* letters(Base64Alphabet alphabet) {
    return alphabet == Base64Alphabet::Url
               ? "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"
               : "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

int valueOf(char c, Base64Alphabet alphabet) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    // Only the last two values depend on the alphabet, so '+' is 62 in the standard one and
    // refused in the URL one.
    const char* all = letters(alphabet);
    if (c == all[62]) return 62;
    if (c == all[63]) return 63;
    return -1;
}

}  // namespace

std::string base64Encode(const std::string& bytes, Base64Alphabet alphabet) {
    const char* all = letters(alphabet);
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = unsigned(static_cast<unsigned char>(bytes[i])) << 16 |
                           unsigned(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        text += all[v >> 18];
        text += all[(v >> 12) & 63];
        text += all[(v >> 6) & 63];
        text += all[v & 63];
    }
    const size_t rest = bytes.size() - i;
    // One byte left over gives two characters and two give three; padding, where used, fills the
    // group up to four.
    if (rest > 0) {
        unsigned v = unsigned(static_cast<unsigned char>(bytes[i])) << 16;
        if (rest == 2) v |= unsigned(static_cast<unsigned char>(bytes[i + 1])) << 8;
        text += all[v >> 18];
        text += all[(v >> 12) & 63];
        if (rest == 2) text += all[(v >> 6) & 63];
        if (alphabet == Base64Alphabet::Standard) text.append(3 - rest, '=');
    }
    return text;
}

bool base64Decode(const std::string& text, std::string& bytes, Base64Alphabet alphabet) {
    size_t end = text.size();
    // Padding is dropped only from a whole number of groups; an '=' left in place fails in
    // valueOf.
    if (end % 4 == 0 && end > 0 && text[end - 1] == '=') {
        --end;
        if (text[end - 1] == '=') --end;
    }
    // A single character over holds 6 bits, too few for a byte.
    if (end % 4 == 1) return false;
    bytes.clear();
    bytes.reserve(end / 4 * 3 + 2);
    unsigned buffer = 0;
    int bits = 0;
    for (size_t i = 0; i < end; ++i) {
        const int v = valueOf(text[i], alphabet);
        if (v < 0) return false;
        buffer = (buffer << 6 | unsigned(v)) & 0xFFFFFF;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    // The bits left over are the padding of the last character: zero in
    // every encoding.
    return (buffer & ((1u << bits) - 1)) == 0;
}

}  // namespace platform
