// Bytes as text and back: base64 (RFC 4648), in its standard alphabet with
// '=' padding, or in its URL alphabet ('-' and '_') without padding.
#pragma once

#include <string>

namespace platform {

enum class Base64Alphabet { Standard, Url };

std::string base64Encode(const std::string& bytes, Base64Alphabet alphabet = Base64Alphabet::Standard);

// False on a character outside the alphabet, a misplaced '=' or a length no
// encoding has; `bytes` is then unspecified.  Padding is optional.
bool base64Decode(const std::string& text, std::string& bytes,
                  Base64Alphabet alphabet = Base64Alphabet::Standard);

}  // namespace platform
