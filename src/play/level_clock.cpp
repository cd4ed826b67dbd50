// The level clock works on the time of day as "hh:mm:ss" at one-second
// resolution.  Only the ones digit of the elapsed seconds is ever looked at,
// so a tick comes at the first pass after the time of day's next change of
// second, and an interruption that kept tickTime costs at most one tick.
#include "play/level_clock.h"

#include <array>

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/speaker.h"
#include "play/hazards.h"
#include "state/sound.h"
#include "state/state.h"
#include "resources/sprite_sheet.h"

namespace play {

using state::game;
using state::level;
using state::run;

namespace {

constexpr int Segments = 8;

// The seed of each segment's flood fill, clockwise from the top.
constexpr std::array<std::array<int, 2>, Segments> segmentSeed = {
    {{181, 33}, {191, 42}, {191, 54}, {181, 63}, {166, 62}, {155, 54}, {156, 43}, {166, 33}}};

int field(const std::string& time, size_t at) {
    return 10 * (time[at] - '0') + (time[at + 1] - '0');
}

void fillSegment(int segment) {
    const auto& seed = segmentSeed[size_t(segment - 1)];
    platform::floodFill(seed[0], seed[1], 12, 0);
}

void drawEmptyDial() {
    platform::putBlock(130, 24, state::sprites.clockBackground);
    platform::putBlock(143, 24, state::sprites.clockFace);
}

}  // namespace

void timeDifference(const std::string& startTime, const std::string& nowTime,
                    std::string& result) {
    if (startTime.size() < 8 || nowTime.size() < 8 || result.size() < 8) {
        if (result.size() >= 5) result.replace(0, 5, "ERROR");
        return;
    }
    int s = field(nowTime, 6) - field(startTime, 6);
    int m = field(nowTime, 3) - field(startTime, 3);
    int h = field(nowTime, 0) - field(startTime, 0);
    if (s < 0) s += 60, m -= 1;
    if (m < 0) m += 60, h -= 1;
    if (h < 0) h += 24;
    // Fields the time service never gives (the hour is at most 24) still
    // come out as two characters.
    auto put = [&](size_t at, int v) {
        v = ((v % 100) + 100) % 100;
        result[at] = char('0' + v / 10);
        result[at + 1] = char('0' + v % 10);
    };
    put(0, h);
    result[2] = ':';
    put(3, m);
    result[5] = ':';
    put(6, s);
}

int elapsedOnesDigit(const std::string& tickTime, int nowSeconds) {
    // Of the elapsed time's text only the seconds field feeds the ones digit:
    // the minutes and hours borrow from it but never change it.  The time of
    // day's seconds field is its count modulo 60 (24:00:00 reads 00).
    int s = nowSeconds % 60 - field(tickTime, 6);
    if (s < 0) s += 60;
    s = ((s % 100) + 100) % 100;   // as timeDifference writes a field
    return s % 10;
}

int elapsedSecondsDigit() {
    // Every pass asks; the times are compared as numbers, and the texts
    // nowTime and elapsedTime, which nothing shows, are made only where the
    // lengths are not the time service's own.  elapsedTime's last character
    // still holds the digit, for the case where the lengths fail and the
    // digit read is the one before.
    std::string& elapsed = level.elapsedTime;
    if (level.tickTime.size() >= 8 && elapsed.size() == 8) {
        const int digit = elapsedOnesDigit(level.tickTime, platform::timeOfDaySeconds());
        elapsed[7] = char('0' + digit);
        return digit;
    }
    level.nowTime = platform::timeOfDay();
    timeDifference(level.tickTime, level.nowTime, elapsed);
    const char last = elapsed.empty() ? '0' : elapsed.back();
    return last >= '0' && last <= '9' ? last - '0' : 0;
}

void startCountdown(int segments) {
    drawEmptyDial();
    level.boatMotion = state::BoatMotion::Waiting;
    level.clockSegments = segments;
    level.tickTime = platform::timeOfDay();
}

void countdownStep() {
    ++level.clockSegments;
    level.tickTime = platform::timeOfDay();
    platform::hideMouse();
    if (level.clockSegments < Segments) {
        fillSegment(level.clockSegments);
    } else {
        fillSegment(Segments);
        level.clockSegments = 0;
        level.boatMotion = state::BoatMotion::Sailing;
        level.tickTime = platform::timeOfDay();
        platform::putBlock(130, 24, state::sprites.clockBackground);
        platform::putBlock(138, 29, state::sprites.speedButton);
        level.doublePoints = 0;
        if (game.otherBoats > 0) replaceOtherBoats();
    }
    platform::showMouse();
    // After the eighth segment the count is already 0: a rest of 0.2 tick.
    state::tone(75 * level.clockSegments, 0.2);
}

}  // namespace play
