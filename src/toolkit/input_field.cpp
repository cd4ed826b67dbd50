#include "toolkit/input_field.h"

#include <algorithm>

#include "platform/charset.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "toolkit/cell_text.h"
#include "toolkit/window.h"

namespace toolkit {

namespace {

constexpr int CellWidth = 8;
constexpr int CellHeight = platform::CharHeight;
// The band of the cursor's cell that is recoloured: from this row to the
// row just below the cell.  Insert mode shows a quarter-cell block,
// overwrite mode the two bottom rows, as the BIOS text cursor does.
constexpr int InsertCursorTop = CellHeight - (CellHeight + 1) / 4;   // 11
constexpr int OverwriteCursorTop = CellHeight - 1;                   // 13
constexpr int BlinkTicks = 3;
constexpr size_t MaxWidth = size_t(1) << 20;

using namespace platform::bios;

// Keys with a character code of their own; the two-character keys (character
// 0) are told by their scan codes.
constexpr int CtrlA = ctrlLetter('A'), CtrlD = ctrlLetter('D'), CtrlF = ctrlLetter('F'),
              CtrlG = ctrlLetter('G'), CtrlQ = ctrlLetter('Q'), CtrlS = ctrlLetter('S'),
              CtrlT = ctrlLetter('T'), CtrlV = ctrlLetter('V'), CtrlY = ctrlLetter('Y');

struct Key {
    int code = 0;   // the character; 0 for a two-character key
    int scan = 0;   // the scan code of a two-character key
};

// One open field; it lives for one inputField call.
struct Field {
    std::string text;   // the edited text, 0..width characters
    int width = 0;
    int p = 1;          // cursor, 1..width + 1
    bool insert = false;
    int cursorTop = InsertCursorTop;
    bool cursorShown = false;
    bool prefixQ = false;   // Ctrl-Q came: the next key is read as its second half
    int fg = 0, bg = 0, fgMask = 1, bgMask = 1;
    int x = 0, y = 0;
};

int length(const Field& f) { return int(f.text.size()); }

// The character at position q (from 1); a position past the end of the text
// counts as a non-blank.
bool blankAt(const Field& f, int q) { return q >= 1 && q <= length(f) && f.text[size_t(q - 1)] == ' '; }

void chooseCursorShape(Field& f) { f.cursorTop = f.insert ? InsertCursorTop : OverwriteCursorTop; }

void readInsertToggle(Field& f) {
    int insert = 0, capsLock = 0, numLock = 0, scrollLock = 0;
    platform::readToggleKeys(insert, capsLock, numLock, scrollLock);
    f.insert = insert != 0;
    chooseCursorShape(f);
}

void writeInsertToggle(const Field& f) {
    int insert = 0, capsLock = 0, numLock = 0, scrollLock = 0;
    platform::readToggleKeys(insert, capsLock, numLock, scrollLock);
    platform::writeToggleKeys(f.insert ? -1 : 0, capsLock, numLock, scrollLock);
}

// Pixel coordinates of a field far off the page are kept where the
// arithmetic cannot overflow; the page clips them anyway.
int onPageRange(long long v) { return int(std::clamp(v, -64LL, 1024LL)); }

// Swaps the field's two colours in the cursor band; twice restores the page.
void toggleCursor(Field& f) {
    const long long left = f.x + CellWidth * (static_cast<long long>(f.p) - 1);
    const long long top = static_cast<long long>(f.y) + f.cursorTop;
    const long long bottom = static_cast<long long>(f.y) + CellHeight;
    recolourPixels(onPageRange(left), onPageRange(top), onPageRange(left + CellWidth - 1), onPageRange(bottom),
                   f.fgMask, f.bgMask, f.bg, f.fg);
    f.cursorShown = !f.cursorShown;
}

// The text, then character 0 (a blank glyph) in every cell after it.
void drawField(const Field& f) {
    std::string cells = f.text;
    cells.append(size_t(f.width - length(f)), '\0');
    printTextAtPixel(cells, f.x, f.y, f.fg, f.bg);
}

// Polls until a key comes, blinking the cursor: it shows at once and then
// changes every third clock tick.  Mouse buttons are not used.
Key waitForKey(Field& f) {
    int blinkCounter = 1;
    int32_t lastTick = -1;
    for (;;) {
        const int32_t tick = readTickCount();
        if (tick != lastTick) {
            if (--blinkCounter == 0) {
                toggleCursor(f);
                blinkCounter = BlinkTicks;
            }
        }
        lastTick = tick;
        int ascii = 0, scan = 0, left = 0, right = 0;
        platform::pollInput(ascii, scan, left, right);
        if (ascii != 0) return {ascii, 0};
        if (scan != 0) return {0, scan};
    }
}

// Both word moves start at the cursor or, past the field, at its last
// cell; a field of width 0 has only position 1.
int wordStart(const Field& f, int p) { return std::max(std::min(p, f.width), 1); }

// Word left: to the start of the word at or before the cursor.
int wordLeftFrom(const Field& f, int start) {
    int q = wordStart(f, start);
    if (q > 1) {
        while (q > 1 && blankAt(f, q)) --q;
        while (q > 1 && !blankAt(f, q)) --q;
        if (blankAt(f, q)) ++q;
    }
    return q;
}

void wordLeft(Field& f) {
    int q = wordLeftFrom(f, f.p);
    // On the first letter of a word the steps above find that same word;
    // the key then goes on to the word before it.
    if (q == f.p && f.p > 1) q = wordLeftFrom(f, f.p - 1);
    f.p = q;
}

// Word right: to the start of the next word, or to the last character.
void wordRight(Field& f) {
    const int last = length(f);
    int q = wordStart(f, f.p);
    while (!blankAt(f, q) && q < last) ++q;
    if (q < last && blankAt(f, q)) ++q;
    while (blankAt(f, q)) ++q;
    f.p = q;
}

void deleteAtCursor(Field& f) {
    if (f.p <= length(f)) f.text.erase(size_t(f.p - 1), 1);
}

// Ctrl-T: the rest of the word from the cursor, or the run of blanks there.
void deleteWord(Field& f) {
    if (f.p > length(f)) return;
    const bool onBlank = blankAt(f, f.p);
    int end = f.p;
    while (end <= length(f) && blankAt(f, end) == onBlank) ++end;
    f.text.erase(size_t(f.p - 1), size_t(end - f.p));
}

void cutAtCursor(Field& f) {
    if (f.p <= length(f)) f.text.resize(size_t(f.p - 1));
}

void typeCharacter(Field& f, unsigned char c, int allowedClasses) {
    if (length(f) >= f.width || (charClass(c) & allowedClasses) == 0 || f.p > f.width) return;
    if (f.p > length(f)) {
        f.text.resize(size_t(f.p - 1), ' ');
        f.text.push_back(char(c));
    } else if (f.insert) {
        f.text.insert(size_t(f.p - 1), 1, char(c));
    } else {
        f.text[size_t(f.p - 1)] = char(c);
    }
    ++f.p;
}

// The second key after Ctrl-Q: S, D or Y in either case or as its control
// code; any other key is dropped.
void handlePrefixed(Field& f, const Key& key) {
    switch (key.code) {
    case 'S': case 's': case CtrlS: f.p = 1; break;
    case 'D': case 'd': case CtrlD: f.p = length(f) + 1; break;
    case 'Y': case 'y': case CtrlY: cutAtCursor(f); break;
    default: break;
    }
}

void handleExtended(Field& f, int scan) {
    switch (scan) {
    case ScanLeft: f.p = std::max(f.p - 1, 1); break;
    case ScanRight: if (f.p <= f.width) ++f.p; break;
    case ScanHome: f.p = 1; break;
    case ScanEnd: f.p = length(f) + 1; break;
    case ScanCtrlLeft: wordLeft(f); break;
    case ScanCtrlRight: wordRight(f); break;
    case ScanDelete: deleteAtCursor(f); break;
    case ScanCtrlEnd: cutAtCursor(f); break;
    case ScanInsert: readInsertToggle(f); break;   // the keyboard has flipped it
    default: break;                                // other extended keys mean nothing
    }
}

void handleKey(Field& f, const Key& key, int allowedClasses, int mustFill, int& exitKey) {
    if (f.prefixQ) {
        f.prefixQ = false;
        handlePrefixed(f, key);
        return;
    }
    if (key.code == 0) {
        handleExtended(f, key.scan);
        return;
    }
    switch (key.code) {
    case CtrlS: f.p = std::max(f.p - 1, 1); break;
    case CtrlD: if (f.p <= f.width) ++f.p; break;
    case CtrlA: wordLeft(f); break;
    case CtrlF: wordRight(f); break;
    case CtrlG: deleteAtCursor(f); break;
    case AsciiBackspace:
        if (f.p > 1) {
            --f.p;
            deleteAtCursor(f);
        }
        break;
    case CtrlT: deleteWord(f); break;
    case CtrlV:
        f.insert = !f.insert;
        writeInsertToggle(f);
        chooseCursorShape(f);
        break;
    case CtrlQ: f.prefixQ = true; break;
    case AsciiEnter:
        if (mustFill != -1 || length(f) >= f.width) exitKey = AsciiEnter;
        break;
    case AsciiEscape:
        if (mustFill != -1) exitKey = AsciiEscape;
        break;
    default:
        if (key.code >= 32 && key.code != 127) typeCharacter(f, (unsigned char)key.code, allowedClasses);
        break;   // other control codes and Tab mean nothing
    }
}

}  // namespace

int charClass(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return ClassLetter;
    if (c >= '0' && c <= '9') return ClassDigit;
    if (c == ' ') return ClassSpace;
    if (c < 32 || c == 127) return ClassControl;
    if (c >= 128) return ClassHigh;
    return ClassOther;
}

void inputField(std::string& fieldText, int& contentLength, int& allowedClasses, int& mustFill,
                int& fg, int& bg, int& x, int& y, int& exitKey) {
    exitKey = 0;
    Field f;
    // A field wider than any page is edited in its first million cells,
    // which keeps every position an int; only 80 cells can ever be seen.
    const size_t fullWidth = fieldText.size();
    f.width = int(std::min(fullWidth, MaxWidth));
    f.text = fieldText.substr(0, size_t(std::clamp(contentLength, 0, f.width)));
    f.p = length(f) + 1;
    readInsertToggle(f);
    f.fg = fg, f.bg = bg;
    f.fgMask = 1 << (fg & 15), f.bgMask = 1 << (bg & 15);
    f.x = x, f.y = y;

    // The machine knows a line is being edited, and how it stands, so that
    // a host may offer a pad's letter choice for it.
    const platform::InputUse useBefore = platform::inputUse();
    platform::setInputUse(platform::InputUse::TextLine);
    while (exitKey == 0) {
        drawField(f);
        platform::setEditedLine({f.text, f.p, f.width, f.insert});
        const Key key = waitForKey(f);
        if (f.cursorShown) toggleCursor(f);
        handleKey(f, key, allowedClasses, mustFill, exitKey);
    }
    platform::setInputUse(useBefore);

    // Blanks over the cells after the text; the text itself is drawn again
    // as it stands, so the field is left without its cursor.
    printTextAtPixel(f.text + std::string(size_t(f.width - length(f)), ' '), f.x, f.y, f.fg, f.bg);
    contentLength = length(f);
    fieldText = f.text;
    fieldText.resize(std::max(fieldText.size(), fullWidth), ' ');
}

void findCharOfClass(const std::string& text, int classes, int& position) {
    position = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (charClass((unsigned char)text[i]) & classes) {
            position = int(i + 1);
            return;
        }
    }
}

int32_t readTickCount() { return int32_t(uint32_t(platform::tickCount())); }

}  // namespace toolkit
