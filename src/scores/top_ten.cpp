// The top-ten table over the board area, the initials of a new entry and
// the play-again question.
//
// The table is never kept between screens: every showing reads KELPAR.SCR
// afresh, and after a new entry the table on the screen is what the file
// then holds.  Scores are whole numbers; while sorting they are held in 64
// bits, so no score the game can reach wraps or loses digits on its way to
// the file.
#include "scores/top_ten.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "board/board.h"
#include "board/status_panel.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/speaker.h"
#include "toolkit/waits.h"
#include "scores/score_file.h"
#include "state/sound.h"
#include "state/state.h"
#include "state/game_text.h"
#include "toolkit/input_field.h"

namespace scores {

using state::game;
using state::run;

namespace {

constexpr int LastRow = 10, NewRow = 11;

// The new entry's initials: three blanks before the entry, then what was typed.
std::string initials = "   ";
int initialsLength = 0;
int enteredTopTen = 0;
// The scores of rows 1..11 as numbers while the new row is sorted in.
std::array<int64_t, 12> sortKey{};
// Who is told of a game's end (the program sets it, the game never does).
std::function<void(const GameEnd&)> gameEndWatcher;

// A score as a whole number, saturated at the ends of 64 bits.
int64_t wholeScore(double score) {
    constexpr double Limit = 9.2e18;   // just inside the 64-bit range
    if (std::isnan(score)) return 0;
    if (score >= Limit) return std::numeric_limits<int64_t>::max();
    if (score <= -Limit) return -std::numeric_limits<int64_t>::max();
    return std::llround(score);
}

// The number a score field holds: leading blanks skipped, then an optional
// minus and the digits; a field without digits counts as 0.  Saturates
// rather than wrapping.
int64_t scoreValue(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (negative) ++i;
    constexpr int64_t Max = std::numeric_limits<int64_t>::max();
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        value = value > (Max - digit) / 10 ? Max : value * 10 + digit;
    }
    return negative ? -value : value;
}

// The text of a whole score as the screens show numbers: a leading space
// (or the minus sign), then every digit.  A score whose digits fill a field
// goes without its space, so that no digit is cut.
std::string scoreText(int64_t value) {
    std::string text = value < 0 ? "" : " ";
    text += std::to_string(value);
    if (text.size() > LongestField && text[0] == ' ') text.erase(0, 1);
    return text;
}

// The table in the board area.  The end of a game reads the file only after
// the title has stood for a moment.
void drawTable(bool loadAfterTitle) {
    board::clearBoardArea();
    state::drawShadowedText("KELPAR SCORES", 270, 30, run.colourPair14, run.colourPair0, 2);
    if (loadAfterTitle) {
        platform::waitTicks(6);
        loadScores();
    }
    state::drawShadowedText("    NAME  SCORE  LEVEL     DATE", 256, 70, run.colourPair14,
                            run.colourPair0);
    for (int i = 1; i <= LastRow; ++i) {
        const int y = 80 + 15 * i;
        state::drawGameText(board::numberText(i) + ":", 260, y, run.colourPair15);
        state::drawGameText(scoreTable.hiName[size_t(i)], 295, y, run.colourPair15);
        state::drawGameText(scoreTable.hiScore[size_t(i)], 351, y, run.colourPair15);
        state::drawGameText(scoreTable.hiLevel[size_t(i)], 420, y, run.colourPair15);
        state::drawGameText(scoreTable.hiDate[size_t(i)], 475, y, run.colourPair15);
    }
    state::tone(400, 0.5);
}

// Until a character key or a mouse press; a key that gives only a scan
// code does not end the wait.
void waitForClick() {
    state::drawShadowedText("< CLICK MOUSE TO CONTINUE >", 278, 250, run.colourPair9,
                            run.colourPair0);
    toolkit::drainInput();
    int keyAscii = 0, keyScan = 0, leftPresses = 0, rightPresses = 0;
    do {
        platform::pollInput(keyAscii, keyScan, leftPresses, rightPresses);
    } while (keyAscii == 0 && leftPresses == 0 && rightPresses == 0);
    toolkit::drainInput();
}

void flashTopTen() {
    for (int time = 1; time <= 3; ++time) {
        state::drawGameText("Your Score is in the TOP TEN !!!", 278, 250, run.colourPair15);
        state::toneRun(300, 600, 5, 0.1);
        platform::waitTicks(4);
        if (time == 3) platform::waitSeconds(1);
        state::drawGameText("Your Score is in the TOP TEN !!!", 278, 250, run.colourPair1);
        platform::waitTicks(3);
    }
}

void typeInitials() {
    platform::flushKeys();
    platform::waitTicks(3);
    state::tone(400, 0.5);

    initials = "   ";
    initialsLength = 0;
    state::drawGameText("Input your initials:", 285, 250, run.colourPair14);
    // Letters only; Enter and Esc both end the input and keep what was typed.
    int allowedClasses = toolkit::ClassLetter, mustFill = 0, fg = 14, bg = 1;
    int x = 468, y = 254, exitKey = 0;
    toolkit::inputField(initials, initialsLength, allowedClasses, mustFill, fg, bg, x, y, exitKey);

    if (initialsLength < 0) initialsLength = 0;
    initials = initials.substr(0, size_t(initialsLength));
    if (initials.empty()) initials = "???";
    upperCaseAscii(initials);
}

// The new row 11 (its score in newKey) goes in directly above the first row that does not beat
// it, so it wins every tie; the rows below move down and the last drops out.  The rows
// already there keep their texts as the file holds them: only the new row's score is
// written afresh.
void sortInNewRow(int64_t newKey) {
    for (int m = 1; m <= LastRow; ++m) sortKey[size_t(m)] = scoreValue(scoreTable.hiScore[size_t(m)]);
    sortKey[NewRow] = newKey;

    const std::string name = scoreTable.hiName[NewRow], level = scoreTable.hiLevel[NewRow],
                      date = scoreTable.hiDate[NewRow];
    int place = 1;
    while (place <= LastRow && sortKey[size_t(place)] > newKey) ++place;
    for (int m = NewRow; m > place; --m) {
        const size_t to = size_t(m), from = size_t(m - 1);
        sortKey[to] = sortKey[from];
        scoreTable.hiName[to] = scoreTable.hiName[from];
        scoreTable.hiScore[to] = scoreTable.hiScore[from];
        scoreTable.hiLevel[to] = scoreTable.hiLevel[from];
        scoreTable.hiDate[to] = scoreTable.hiDate[from];
    }
    if (place <= LastRow) {
        const size_t p = size_t(place);
        sortKey[p] = newKey;
        scoreTable.hiName[p] = name;
        scoreTable.hiScore[p] = scoreText(newKey);
        scoreTable.hiLevel[p] = level;
        scoreTable.hiDate[p] = date;
    }
}

// What the table is shown over: a playing screen, which comes back as it
// was, or the end of a game, which does not.
enum class Under { Play, GameEnd };

void showTable(Under under) {
    state::level.tickTime = platform::timeOfDay();
    loadScores();
    if (under == Under::Play) platform::copyPage(0, 1);

    drawTable(false);
    platform::waitTicks(8);
    waitForClick();

    if (under == Under::Play) platform::copyPage(1, 0);
    // The time spent on the table does not count on the level clock.
    state::level.tickTime = platform::timeOfDay();
}

void enterTopTen(int64_t newKey) {
    platform::waitTicks(6);
    flashTopTen();
    typeInitials();

    // The entry goes into the table as the file holds it now: another game
    // may have saved its own since this one's table was shown.  A table that
    // cannot be read or written (a read-only folder, a full disk) leaves the
    // old file whole; the table shown next is what the file holds.
    const std::string name = initials, levelText = board::numberText(game.level),
                      date = platform::dateText();
    saveNewEntry([&] {
        scoreTable.hiName[NewRow] = name;
        scoreTable.hiLevel[NewRow] = levelText;
        scoreTable.hiDate[NewRow] = date;
        sortInNewRow(newKey);
    });

    showTable(Under::GameEnd);
}

bool askPlayAgain() {
    board::clearBoardArea();
    state::drawShadowedText(" PLAY AGAIN ?", 290, 100, run.colourPair14, run.colourPair0, 2);
    state::drawShadowedText(" <Y>ES   <N>O", 290, 140, run.colourPair14, run.colourPair0, 2);
    state::drawGameText("Lft Button      Rgt Button", 304, 175, run.colourPair15);
    toolkit::drainInput();
    // The buttons are looked at before the keys of the same poll.
    for (;;) {
        int keyAscii = 0, keyScan = 0, leftPresses = 0, rightPresses = 0;
        platform::pollInput(keyAscii, keyScan, leftPresses, rightPresses);
        if (rightPresses != 0) return false;
        if (leftPresses != 0) return true;
        if (keyAscii == 'Y' || keyAscii == 'y') return true;
        if (keyAscii == 'n' || keyAscii == 'N') return false;
    }
}

}  // namespace

void showTopTen() { showTable(Under::Play); }

void watchGameEnds(std::function<void(const GameEnd&)> watcher) {
    gameEndWatcher = std::move(watcher);
}

bool finishGame() {
    drawTable(true);

    const int64_t newKey = wholeScore(game.score);
    enteredTopTen = newKey >= scoreValue(scoreTable.hiScore[LastRow]) ? 1 : 0;
    if (newKey == 0) enteredTopTen = 0;   // a score of nothing never enters

    if (enteredTopTen == 0)
        waitForClick();
    else
        enterTopTen(newKey);
    if (gameEndWatcher)
        gameEndWatcher(GameEnd{enteredTopTen != 0 ? initials : "???", newKey, game.level});
    return askPlayAgain();
}

}  // namespace scores
