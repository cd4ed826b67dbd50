// ESINPUTP: the one-line text field, edited with the cursor and control keys
// on the headless machine.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "page_fixture.h"
#include "support/scoped_machine.h"
#include "platform/clock.h"
#include "host/headless/headless_backend.h"
#include "platform/input.h"
#include "toolkit/input_field.h"

namespace toolkittest {
namespace {

using platform::headless::HeadlessBackend;
using platform::headless::LimitReached;

struct Key {
    int ascii = 0, scan = 0;
};

// Keys written as text: a character types itself (with its US scan code),
// ^X is the control code of letter X, and {NAME} one of the keys below.
std::vector<Key> keys(const std::string& text) {
    struct Named {
        const char* name;
        Key key;
    };
    static const Named named[] = {
        {"L", {0, 75}},      {"R", {0, 77}},      {"Home", {0, 71}},  {"End", {0, 79}},
        {"CL", {0, 115}},    {"CR", {0, 116}},    {"CEnd", {0, 117}}, {"Del", {0, 83}},
        {"Ins", {0, 82}},    {"Up", {0, 72}},     {"F1", {0, 59}},    {"BS", {8, 14}},
        {"Enter", {13, 28}}, {"Esc", {27, 1}},    {"Tab", {9, 15}},   {"DEL", {127, 14}},
        {"e9", {0xE9, 0}},
    };
    std::vector<Key> out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '^' && i + 1 < text.size()) {
            const char letter = char(std::toupper((unsigned char)text[++i]));
            out.push_back({letter - 'A' + 1, platform::usScanCode(letter)});
        } else if (text[i] == '{') {
            const size_t close = text.find('}', i);
            const std::string name = text.substr(i + 1, close - i - 1);
            bool found = false;
            for (const Named& n : named)
                if (name == n.name) out.push_back(n.key), found = true;
            EXPECT_TRUE(found) << "no key {" << name << "}";
            i = close;
        } else {
            out.push_back({(unsigned char)text[i], platform::usScanCode(text[i])});
        }
    }
    return out;
}

// The caller's variables of one inputField call; the game's initials field
// unless a test says otherwise.
struct FieldArgs {
    std::string text = "   ";
    int length = 0, classes = 1, mustFill = 0, fg = 14, bg = 1, x = 468, y = 254;
    int exitKey = -7;
};

class InputField : public PageTest {
protected:
    std::unique_ptr<testsupport::ScopedMachine<>> machine;
    bool limitReached = false;

    // Runs the field on the headless machine with the keys arriving `gap`
    // seconds apart from `start` on; a field that has not ended 5 s after
    // the last key is stopped (limitReached).
    void runField(FieldArgs& a, const std::vector<Key>& input, double gap = 0.02, double start = 0.05) {
        platform::flushKeys();
        platform::Script script;
        double t = start;
        for (const Key& k : input) {
            platform::ScriptEvent e;
            e.atMicros = int64_t(t * 1e6);
            e.kind = platform::EventKind::Key;
            e.ascii = k.ascii;
            e.scan = k.scan;
            script.events.push_back(e);
            t += gap;
        }
        startMachine(script, t + 5);
        limitReached = false;
        try {
            toolkit::inputField(a.text, a.length, a.classes, a.mustFill, a.fg, a.bg, a.x, a.y, a.exitKey);
        } catch (const LimitReached&) {
            limitReached = true;
        }
    }
    virtual void startMachine(const platform::Script& script, double limitSeconds) {
        machine.reset();
        machine = std::make_unique<testsupport::ScopedMachine<>>(
            testsupport::Start::AsItIs, script, int64_t(limitSeconds * 1e6));
    }

    static void setInsert(bool on) { platform::writeToggleKeys(on ? -1 : 0, 0, 0, 0); }
    static bool insertOn() {
        int insert = 0, caps = 0, num = 0, scroll = 0;
        platform::readToggleKeys(insert, caps, num, scroll);
        return insert != 0;
    }

    // Whether `text` stands at pixel (x, y) of `page` in fg on bg, as far as
    // it lies on the page.
    static testing::AssertionResult textAt(const std::vector<uint8_t>& page, const std::string& text, int x,
                                           int y, int fg, int bg) {
        for (size_t i = 0; i < text.size(); ++i)
            for (int r = 0; r < platform::CharHeight; ++r)
                for (int c = 0; c < 8; ++c) {
                    const long long px = x + 8LL * (long long)i + c, py = y + (long long)r;
                    if (px < 0 || px >= 640 || py < 0 || py >= 350) continue;
                    const bool ink =
                        platform::characterSet[(unsigned char)text[i] * platform::CharHeight + r] & (0x80 >> c);
                    const int got = page[size_t(py * 640 + px)];
                    if (got != (ink ? fg : bg))
                        return testing::AssertionFailure() << "character " << i << " of \"" << text
                                                           << "\": pixel (" << px << ", " << py << ") is " << got;
                }
        return testing::AssertionSuccess();
    }
};

// --- the keys ------------------------------------------------------------------

struct KeyCase {
    const char* name;
    std::string field;   // as passed: its size is the width
    int length;          // the initial text is its first `length` characters
    bool insert;
    std::string input;
    std::string text;    // fieldText afterwards
    int outLength, exitKey;
    int classes = 63, mustFill = 0;
};

TEST_F(InputField, KeyTable) {
    const std::string w8 = "        ";   // an empty field of width 8
    const KeyCase cases[] = {
        // Cursor movement, seen by where the next character goes in.
        {"Left", "abcd    ", 4, true, "{L}{L}X{Enter}", "abXcd   ", 5, 13},
        {"Ctrl-S", "abcd    ", 4, true, "^S^SX{Enter}", "abXcd   ", 5, 13},
        {"Left stops at 1", "ab      ", 2, true, "{L}{L}{L}{L}X{Enter}", "Xab     ", 3, 13},
        {"Right past the end pads with blanks", "A  ", 1, true, "{R}B{Enter}", "A B", 3, 13},
        {"Ctrl-D", "A  ", 1, true, "^DB{Enter}", "A B", 3, 13},
        {"Right up to width + 1, where typing is refused", "A  ", 1, true, "{R}{R}{R}B{Enter}", "A  ", 1,
         13},
        {"Home", "abc     ", 3, true, "{Home}X{Enter}", "Xabc    ", 4, 13},
        {"Ctrl-Q S", "abc     ", 3, true, "^QSX{Enter}", "Xabc    ", 4, 13},
        {"Ctrl-Q s", "abc     ", 3, true, "^QsX{Enter}", "Xabc    ", 4, 13},
        {"Ctrl-Q Ctrl-S", "abc     ", 3, true, "^Q^SX{Enter}", "Xabc    ", 4, 13},
        {"End", "abc     ", 3, true, "{Home}{End}X{Enter}", "abcX    ", 4, 13},
        {"Ctrl-Q d", "abc     ", 3, true, "{Home}^QdX{Enter}", "abcX    ", 4, 13},
        {"End from past the end", "abc     ", 3, true, "{R}{R}{End}X{Enter}", "abcX    ", 4, 13},
        // Word left and right over "ab cd ef".
        {"Ctrl-Left from the end", "ab cd ef  ", 8, true, "{CL}X{Enter}", "ab cd Xef ", 9, 13},
        {"Ctrl-A twice", "ab cd ef  ", 8, true, "^A^AX{Enter}", "ab Xcd ef ", 9, 13},
        {"Ctrl-A to the first word and no further", "ab cd ef  ", 8, true, "^A^A^A^AX{Enter}",
         "Xab cd ef ", 9, 13},
        {"Ctrl-A from inside a word", "ab cd ef  ", 8, true, "{L}{L}{L}{L}^AX{Enter}", "ab Xcd ef ", 9, 13},
        {"Ctrl-A from a blank", "ab   cd   ", 7, true, "{Home}{R}{R}{R}^AX{Enter}", "Xab   cd  ", 8, 13},
        {"Ctrl-A from width + 1", "ab c", 4, true, "{CL}X{Enter}", "ab c", 4, 13},   // full: X refused
        {"Ctrl-A from width + 1 moves", "ab c", 4, true, "{CL}{Del}{Enter}", "ab  ", 3, 13},
        {"Ctrl-Right", "ab cd ef  ", 8, true, "{Home}{CR}X{Enter}", "ab Xcd ef ", 9, 13},
        {"Ctrl-F twice", "ab cd ef  ", 8, true, "{Home}^F^FX{Enter}", "ab cd Xef ", 9, 13},
        {"Ctrl-F stops on the last character", "ab cd ef  ", 8, true, "{Home}^F^F^F^FX{Enter}",
         "ab cd eXf ", 9, 13},
        {"Ctrl-F over a run of blanks", "ab   cd   ", 7, true, "{Home}^FX{Enter}", "ab   Xcd  ", 8, 13},
        {"Ctrl-F from a blank", "ab   cd   ", 7, true, "{Home}{R}{R}^FX{Enter}", "ab   Xcd  ", 8, 13},
        // Deleting.
        {"Delete", "abcd    ", 4, true, "{Home}{R}{Del}{Enter}", "acd     ", 3, 13},
        {"Ctrl-G", "abcd    ", 4, true, "{Home}^G^G{Enter}", "cd      ", 2, 13},
        {"Delete after the text does nothing", "abc     ", 3, true, "{Del}^G{Enter}", "abc     ", 3, 13},
        {"Backspace", "abcd    ", 4, true, "{BS}{BS}{Enter}", "ab      ", 2, 13},
        {"Backspace inside the text", "abcd    ", 4, true, "{L}{BS}X{Enter}", "abXd    ", 4, 13},
        {"Backspace at 1 does nothing", "abcd    ", 4, true, "{Home}{BS}{Enter}", "abcd    ", 4, 13},
        {"Backspace past the end only moves", "ab      ", 2, true, "{R}{R}{BS}X{Enter}", "ab X    ", 4, 13},
        {"Ctrl-T on a word", "abc def ", 7, true, "{Home}{R}^T{Enter}", "a def   ", 5, 13},
        {"Ctrl-T on blanks", "ab   cd ", 7, true, "{Home}{R}{R}^T{Enter}", "abcd    ", 4, 13},
        {"Ctrl-T on the last word", "ab cd   ", 5, true, "{L}{L}^T{Enter}", "ab      ", 3, 13},
        {"Ctrl-T after the text", "ab      ", 2, true, "^T{Enter}", "ab      ", 2, 13},
        {"Ctrl-End", "abcdef  ", 6, true, "{Home}{R}{R}{CEnd}{Enter}", "ab      ", 2, 13},
        {"Ctrl-Q y", "abcdef  ", 6, true, "{Home}{R}{R}^Qy{Enter}", "ab      ", 2, 13},
        {"Ctrl-Q Ctrl-Y", "abcdef  ", 6, true, "{Home}^Q^Y{Enter}", w8, 0, 13},
        {"Ctrl-End after the text", "abc     ", 3, true, "{CEnd}{Enter}", "abc     ", 3, 13},
        // Insert and overwrite.
        {"overwrite", "abc     ", 3, false, "{Home}XY{Enter}", "XYc     ", 3, 13},
        {"overwrite appends after the text", "abc     ", 3, false, "{Home}{R}XYZ{Enter}", "aXYZ    ", 4, 13},
        {"insert", "abc     ", 3, true, "{Home}XY{Enter}", "XYabc   ", 5, 13},
        {"the Insert key flips the toggle", "abc     ", 3, false, "{Ins}{Home}X{Enter}", "Xabc    ", 4, 13},
        {"and back", "abc     ", 3, true, "{Ins}{Home}X{Enter}", "Xbc     ", 3, 13},
        {"Ctrl-V", "abc     ", 3, false, "^V{Home}X^VY{Enter}", "XYbc    ", 4, 13},
        // Refusals and keys that mean nothing.
        {"a full field refuses in insert", "abc", 3, true, "{Home}X{Enter}", "abc", 3, 13},
        {"a full field refuses in overwrite", "abc", 3, false, "{Home}X{Enter}", "abc", 3, 13},
        {"Ctrl-Q then another key drops both", "ab      ", 2, true, "^QXY{Enter}", "abY     ", 3, 13},
        {"Ctrl-Q then an extended key drops both", "ab      ", 2, true, "^Q{Home}Y{Enter}", "abY     ", 3, 13},
        {"Ctrl-Q then Enter drops both", "ab      ", 2, true, "^Q{Enter}Y{Enter}", "abY     ", 3, 13},
        {"control codes, Tab, DEL and other extended keys", "ab      ", 2, true,
         "^B^C^E^W^Z{Tab}{DEL}{Up}{F1}{Enter}", "ab      ", 2, 13},
        {"a character above 127", w8, 0, true, "{e9}{Enter}", "\xE9       ", 1, 13, 16},
        {"refused outside its classes", w8, 0, true, "{e9}a1!{Enter}", "a1!     ", 3, 13, 15},
        // How the input ends.
        {"initials refuse digits and blanks", "   ", 0, true, "1 a2b c{Enter}", "abc", 3, 13, 1},
        {"no fourth initial, not even over one", "   ", 0, false, "abcd{Home}x{Enter}", "abc", 3, 13, 1},
        {"Enter on an empty field", "   ", 0, false, "{Enter}", "   ", 0, 13, 1},
        {"Esc keeps the text", "   ", 0, false, "ab{Esc}", "ab ", 2, 27, 1},
        {"mustFill: Enter and Esc wait for a full field", "   ", 0, false, "ab{Enter}{Esc}c{Esc}{Enter}",
         "abc", 3, 13, 1, -1},
        {"mustFill 1 ends at once", "   ", 0, false, "a{Enter}", "a  ", 1, 13, 1, 1},
        {"contentLength above the width", "abc", 9, true, "{Enter}", "abc", 3, 13},
        {"negative contentLength", "abc", -2, true, "x{Enter}", "x  ", 1, 13},
        {"the rest of the string is not the text", "abcdef", 2, true, "x{Enter}", "abx   ", 3, 13},
        {"a field of width 0", "", 0, true, "{R}a{CL}^F{CEnd}{Del}{BS}^T{Enter}", "", 0, 13},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        setInsert(c.insert);
        FieldArgs a;
        a.text = c.field;
        a.length = c.length;
        a.classes = c.classes;
        a.mustFill = c.mustFill;
        runField(a, keys(c.input));
        ASSERT_FALSE(limitReached);
        EXPECT_EQ(a.text, c.text);
        EXPECT_EQ(a.length, c.outLength);
        EXPECT_EQ(a.exitKey, c.exitKey);
        // Arguments that are only read stay as they were.
        EXPECT_EQ(a.classes, c.classes);
        EXPECT_EQ(a.mustFill, c.mustFill);
        EXPECT_EQ(a.x, 468);
        EXPECT_EQ(a.fg, 14);
    }
}

TEST_F(InputField, MustFillNeverEndsShortOfAFullField) {
    FieldArgs a;
    a.mustFill = -1;
    runField(a, keys("ab{Esc}{Enter}"));
    EXPECT_TRUE(limitReached);
    EXPECT_EQ(a.exitKey, 0);   // cleared when the field opens
}

// The field reads the keyboard's Insert toggle when it opens and leaves it
// as the user last set it: flipped by the Insert key itself, written by
// Ctrl-V, with the other toggles kept.
TEST_F(InputField, InsertToggleIsReadAndWrittenBack) {
    platform::writeToggleKeys(0, -1, 0, -1);
    FieldArgs a;
    runField(a, keys("^V{Enter}"));
    int insert = 0, caps = 0, num = 0, scroll = 0;
    platform::readToggleKeys(insert, caps, num, scroll);
    EXPECT_EQ(insert, -1);
    EXPECT_EQ(caps, -1);
    EXPECT_EQ(num, 0);
    EXPECT_EQ(scroll, -1);

    runField(a, keys("^V^V^V{Enter}"));
    EXPECT_FALSE(insertOn());
    runField(a, keys("{Ins}{Enter}"));
    EXPECT_TRUE(insertOn());
    platform::readToggleKeys(insert, caps, num, scroll);
    EXPECT_EQ(caps, -1);
}

// --- what the field draws --------------------------------------------------

TEST_F(InputField, DrawsTheTextAndBlanksAndNothingElse) {
    fillPage(3);
    const std::vector<uint8_t> before = copyOfPage();
    FieldArgs a;
    runField(a, keys("K{Ins}Ab{Enter}"));
    ASSERT_FALSE(limitReached);
    EXPECT_EQ(a.text, "KAb");
    const std::vector<uint8_t> after = copyOfPage();
    EXPECT_TRUE(textAt(after, "KAb", 468, 254, 14, 1));
    // Only the three cells changed; the cursor left nothing behind, also in
    // the row below the field and in the cell after it.
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x)
            if (!(x >= 468 && x < 492 && y >= 254 && y < 268)) {
                ASSERT_EQ(after[size_t(y * 640 + x)], before[size_t(y * 640 + x)]) << x << ", " << y;
            }

    // Deleting letters leaves blank cells in the field's colour.
    runField(a, keys("{End}{BS}{BS}{Enter}"));
    EXPECT_EQ(a.text, "K  ");
    EXPECT_TRUE(textAt(copyOfPage(), "K  ", 468, 254, 14, 1));
}

// Records, at every pass of the poll, the clock tick and the cursor band as
// page 0 shows it in the first cell of an empty initials field.
class BlinkWatcher : public HeadlessBackend {
public:
    using HeadlessBackend::HeadlessBackend;
    struct Pass {
        int64_t tick;
        int bandTop;   // the first row (0..14) of the cell in colour 14, -1 if none
    };
    std::vector<Pass> passes;
    std::vector<uint8_t> shownPage, hiddenPage;   // the first of each

    void waitUntil(int64_t untilMicros) override {
        if (untilMicros != nowMicros() + platform::PassMicros) {   // not a pass of the poll
            HeadlessBackend::waitUntil(untilMicros);
            return;
        }
        const uint8_t* page = platform::pagePixels(0);
        int top = -1;
        for (int r = 0; r <= 14 && top < 0; ++r)
            if (page[(254 + r) * 640 + 470] == 14) top = r;
        passes.push_back({platform::tickCount(), top});
        std::vector<uint8_t>& keep = top >= 0 ? shownPage : hiddenPage;
        if (keep.empty()) keep.assign(page, page + 640 * 350);
        HeadlessBackend::waitUntil(untilMicros);
    }
};

class InputFieldBlink : public InputField {
protected:
    BlinkWatcher* watcher = nullptr;
    std::unique_ptr<testsupport::ScopedMachine<BlinkWatcher>> blinkMachine;
    void startMachine(const platform::Script& script, double limitSeconds) override {
        blinkMachine.reset();
        blinkMachine = std::make_unique<testsupport::ScopedMachine<BlinkWatcher>>(
            testsupport::Start::AsItIs, script, int64_t(limitSeconds * 1e6));
        watcher = &**blinkMachine;
    }
};

// The cursor shows at once and then changes every third tick; in overwrite
// mode it covers rows 13 and 14 of its cell, and after the Insert key rows
// 11 to 14 (14 being the row just below the cell).
TEST_F(InputFieldBlink, CursorBlinksEveryThreeTicksInTheShapeOfTheMode) {
    fillPage(1);
    // Below the field: pixels in the field's colours swap with the cursor,
    // others do not.
    pixel(469, 268) = 5;
    pixel(471, 268) = 14;
    pixel(470, 253) = 14;   // above the cell: never touched
    const std::vector<uint8_t> before = copyOfPage();
    setInsert(false);
    FieldArgs a;
    // Insert at 0.6 s, Enter at 1.2 s.
    runField(a, keys("{Ins}{Enter}"), 0.6, 0.6);
    ASSERT_FALSE(limitReached);
    ASSERT_GT(watcher->passes.size(), 250u);

    // Each key redraws the field and starts the blink again, shown at once:
    // in overwrite mode up to the Insert key, in insert mode after it.
    const std::vector<BlinkWatcher::Pass>& passes = watcher->passes;
    size_t insertFrom = 0;
    while (insertFrom < passes.size() && passes[insertFrom].bandTop != 11) ++insertFrom;
    ASSERT_LT(insertFrom, passes.size());
    const struct {
        size_t from, to;
        int bandTop;
    } stretches[] = {{0, insertFrom, 13}, {insertFrom, passes.size(), 11}};
    for (const auto& s : stretches) {
        const int64_t firstTick = passes[s.from].tick;
        int toggles = 0;
        for (size_t i = s.from; i < s.to; ++i) {
            const bool shown = (passes[i].tick - firstTick) / 3 % 2 == 0;
            ASSERT_EQ(passes[i].bandTop, shown ? s.bandTop : -1) << "pass " << i << ", tick " << passes[i].tick;
            if (i > s.from && (passes[i - 1].bandTop >= 0) != shown) ++toggles;
        }
        EXPECT_GE(toggles, 3);
    }

    // Shown in overwrite mode: rows 13 and 14 of the first cell swap 1 and 14;
    // the colour-5 pixel below stays, the colour-14 one becomes 1.
    ASSERT_FALSE(watcher->shownPage.empty());
    ASSERT_FALSE(watcher->hiddenPage.empty());
    std::vector<uint8_t> expected = watcher->hiddenPage;
    for (int y = 267; y <= 268; ++y)
        for (int x = 468; x <= 475; ++x) {
            uint8_t& e = expected[size_t(y * 640 + x)];
            e = e == 1 ? 14 : e == 14 ? 1 : e;
        }
    EXPECT_EQ(watcher->shownPage, expected);
    EXPECT_EQ(watcher->shownPage[268 * 640 + 469], 5);
    EXPECT_EQ(watcher->shownPage[268 * 640 + 471], 1);
    // Hidden, the page is the blank field on the untouched page: two toggles
    // restore every pixel, and so does the end of the input.
    EXPECT_EQ(watcher->hiddenPage, before);
    EXPECT_EQ(copyOfPage(), before);
}

// --- random keys ---------------------------------------------------------------

// Whatever keys come, the text stays within the field, the call ends with
// Enter or Esc, and nothing outside the field's cells is changed (the
// cursor, which also covers the row below and the cell after the field,
// leaves them as they were).  Positions include fields partly or wholly off
// the page.
TEST_F(InputField, RandomKeysKeepTheFieldWithinItsBounds) {
    std::mt19937 random(1990);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const std::vector<Key> editing = keys("{L}{R}{Home}{End}{CL}{CR}{CEnd}{Del}{Ins}{BS}{Tab}{Up}"
                                          "^S^D^A^F^G^T^V^Q^Y^H a1!");
    const int xs[] = {0, 468, 636, -13, 630, INT_MIN, INT_MAX - 3, 100000};
    const int ys[] = {0, 254, 340, 344, -9, 349, INT_MIN, INT_MAX};
    for (int run = 0; run < 300; ++run) {
        SCOPED_TRACE(testing::Message() << "run " << run);
        FieldArgs a;
        const int width = run % 10 == 9 ? 90 : pick(0, 7);
        a.text.assign(size_t(width), '#');
        a.length = pick(-1, width + 1);
        a.classes = pick(0, 63);
        a.mustFill = pick(-1, 1);
        if (a.mustFill == -1) a.classes |= 1;   // else no key could fill the field
        a.fg = pick(0, 15);
        a.bg = pick(0, 15);
        a.x = run < 200 ? pick(-20, 650) : xs[run % 8];
        a.y = run < 200 ? pick(-20, 355) : ys[(run / 8) % 8];
        setInsert(pick(0, 1) == 1);

        std::vector<Key> input;
        const int count = pick(10, 80);
        for (int i = 0; i < count; ++i) {
            const int kind = pick(0, 3);
            if (kind == 0)
                input.push_back({pick(0, 255), pick(0, 255)});
            else if (kind == 1)
                input.push_back({0, pick(1, 255)});
            else
                input.push_back(editing[size_t(pick(0, int(editing.size()) - 1))]);
        }
        // Then an end that works whatever came before: a key for a pending
        // Ctrl-Q, and for a field that must be filled, letters enough.
        for (const Key& k : keys("{L}{End}")) input.push_back(k);
        if (a.mustFill == -1)
            for (int i = 0; i < width; ++i) input.push_back({'m', 50});
        input.push_back({13, 28});

        // A page of all colours, a quarter of it in the field's ink colour.
        for (int y = 0; y < 350; ++y)
            for (int x = 0; x < 640; ++x) {
                const uint32_t r = random();
                pixel(x, y) = uint8_t((r & 48) == 0 ? a.fg : r & 15);
            }
        const std::vector<uint8_t> before = copyOfPage();

        runField(a, input, 0.008, 0.01);
        ASSERT_FALSE(limitReached);
        ASSERT_EQ(a.text.size(), size_t(width));
        ASSERT_GE(a.length, 0);
        ASSERT_LE(a.length, width);
        EXPECT_EQ(a.text.substr(size_t(a.length)), std::string(size_t(width - a.length), ' '));
        EXPECT_TRUE(a.exitKey == 13 || a.exitKey == 27) << a.exitKey;
        if (a.mustFill == -1) {
            EXPECT_EQ(a.exitKey, 13);
            EXPECT_EQ(a.length, width);
        }
        const std::vector<uint8_t> after = copyOfPage();
        EXPECT_TRUE(textAt(after, a.text, a.x, a.y, a.fg, a.bg));
        for (int y = 0; y < 350; ++y)
            for (int x = 0; x < 640; ++x) {
                const bool inField = x >= (long long)a.x && x < a.x + 8LL * width && y >= (long long)a.y &&
                                     y < a.y + 14LL;
                if (!inField) {
                    ASSERT_EQ(after[size_t(y * 640 + x)], before[size_t(y * 640 + x)]) << x << ", " << y;
                }
            }
    }
}

// --- the helpers ---------------------------------------------------------------

TEST(CharClass, EveryCodeHasItsClass) {
    for (int c = 0; c < 256; ++c) {
        int want = c < 32 || c == 127 ? 8 : c >= 128 ? 16 : c == ' ' ? 32 : 4;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) want = 1;
        if (c >= '0' && c <= '9') want = 2;
        EXPECT_EQ(toolkit::charClass((unsigned char)c), want) << c;
    }
}

TEST(FindCharOfClass, FirstMatchFromOneOrZero) {
    struct Case {
        std::string text;
        int classes, position;
    } cases[] = {
        {"ab1 c", 2, 3},   {"ab1 c", 32, 4},    {"ab1 c", 34, 3},   {"ab1 c", 4, 0},
        {"", 63, 0},       {"\x01z", 8, 1},     {"x\xFF", 16, 2},   {"ab1 c", 0, 0},
    };
    for (const Case& c : cases) {
        int position = -5;
        toolkit::findCharOfClass(c.text, c.classes, position);
        EXPECT_EQ(position, c.position) << c.text << " " << c.classes;
    }
}

TEST(ReadTickCount, CountsTheClockTicks) {
    testsupport::ScopedMachine<> machine(testsupport::Start::PowerOn,
                                         platform::Script{}, 3'600'000'000);
    EXPECT_EQ(toolkit::readTickCount(), 0);
    platform::waitTicks(1);
    EXPECT_EQ(toolkit::readTickCount(), 1);
    machine->waitUntil(10'000'000);   // 10 s: 182 ticks
    EXPECT_EQ(toolkit::readTickCount(), 182);
}

}  // namespace
}  // namespace toolkittest
