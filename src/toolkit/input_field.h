// ESINPUTP: a one-line text field in graphics mode with the adapter's
// character set, edited with the cursor keys and the classic control keys
// until Enter or Esc.
#pragma once

#include <cstdint>
#include <string>

namespace toolkit {

// Character classes, summed in allowedClasses.
enum CharClass : int {
    ClassLetter = 1,     // A-Z, a-z
    ClassDigit = 2,
    ClassOther = 4,      // other printable 33..126
    ClassControl = 8,    // below 32, and 127
    ClassHigh = 16,      // 128..255
    ClassSpace = 32,
};
int charClass(unsigned char c);

// The field is fieldText.size() cells wide at pixel (x, y); the first
// contentLength characters are the text to start from.  On return
// fieldText holds the edited text padded with spaces, contentLength its
// length and exitKey 13 (Enter) or 27 (Esc).  mustFill -1: Enter only when
// the field is full, Esc ignored.
void inputField(std::string& fieldText, int& contentLength, int& allowedClasses, int& mustFill,
                int& fg, int& bg, int& x, int& y, int& exitKey);

// Position (from 1) of the first character of `text` whose class is in
// `classes`, or 0.
void findCharOfClass(const std::string& text, int classes, int& position);

// The BIOS clock tick count (about 18.2 a second).
int32_t readTickCount();

}  // namespace toolkit
