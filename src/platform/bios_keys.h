// The keyboard as the BIOS reports it: every key press is a pair of an
// ASCII code (0 for a key with no character: the cursor, page and function
// keys) and a scan code (the key's place on the keyboard).  The names below
// are the keys the program and its hosts read; the program compares what a
// poll gives with them, the hosts' key tables make them.
//
//     if (platform::bios::Escape.is(keyAscii, keyScan)) ...
//     if (keyAscii == 0 && keyScan == platform::bios::ScanPageUp) ...
#pragma once

#include <cstdint>

namespace platform {

struct BiosKey {
    uint8_t ascii = 0, scan = 0;
    bool operator==(const BiosKey&) const = default;
    // Whether a poll's pair is this key.
    constexpr bool is(int keyAscii, int keyScan) const {
        return keyAscii == ascii && keyScan == scan;
    }
};

namespace bios {

// Scan codes.
constexpr uint8_t ScanEscape = 1, ScanBackspace = 14, ScanTab = 15, ScanEnter = 28,
                  ScanSpace = 57;
constexpr uint8_t ScanF1 = 59, ScanF2 = 60, ScanF10 = 68;   // F1..F10 in a row
constexpr uint8_t ScanHome = 71, ScanUp = 72, ScanPageUp = 73, ScanLeft = 75, ScanRight = 77,
                  ScanEnd = 79, ScanDown = 80, ScanPageDown = 81, ScanInsert = 82,
                  ScanDelete = 83;
// The cursor and page keys held with Ctrl.
constexpr uint8_t ScanCtrlLeft = 115, ScanCtrlRight = 116, ScanCtrlEnd = 117,
                  ScanCtrlPageDown = 118, ScanCtrlHome = 119, ScanCtrlPageUp = 132,
                  ScanCtrlUp = 141, ScanCtrlDown = 145, ScanCtrlInsert = 146,
                  ScanCtrlDelete = 147;

// ASCII codes of the keys with a character of their own.
constexpr uint8_t AsciiBackspace = 8, AsciiTab = 9, AsciiCtrlEnter = 10, AsciiEnter = 13,
                  AsciiEscape = 27, AsciiSpace = 32, AsciiCtrlBackspace = 127;
// Ctrl held with a letter ('A'..'Z') types 1..26.
constexpr uint8_t ctrlLetter(char letter) { return static_cast<uint8_t>(letter - 'A' + 1); }
// The character byte of the enhanced keyboard's separate cursor block, where
// the numeric pad's cursor keys give 0.
constexpr uint8_t EnhancedPrefix = 0xE0;

// Whole pairs.
constexpr BiosKey Escape{AsciiEscape, ScanEscape};
constexpr BiosKey Enter{AsciiEnter, ScanEnter};
constexpr BiosKey CtrlEnter{AsciiCtrlEnter, ScanEnter};
constexpr BiosKey Backspace{AsciiBackspace, ScanBackspace};
constexpr BiosKey CtrlBackspace{AsciiCtrlBackspace, ScanBackspace};
constexpr BiosKey Tab{AsciiTab, ScanTab};
constexpr BiosKey Space{AsciiSpace, ScanSpace};
// A key with no character of its own (a cursor, page or function key).
constexpr BiosKey extended(uint8_t scan) { return {0, scan}; }

}  // namespace bios

}  // namespace platform
