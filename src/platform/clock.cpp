// The PC's time-of-day counter and the calendar kept beside it.
//
// The timer chip ticks 1193182 / 65536 times a second.  The time of day is
// the host's local time at program start moved on by the ticks counted since,
// so it changes only when a tick comes, as DOS's clock does.  Setting the
// time of day moves an offset of this program's own; the host's clock is
// never touched.
#include "platform/clock.h"

#include <cstdio>

#include "platform/backend.h"

namespace platform {

namespace {

constexpr int64_t TimerHz = 1193182;
constexpr int64_t TicksDivisor = 65536;
constexpr int64_t MicrosDivisor = TicksDivisor * 1000000;   // one tick is this / TimerHz us
constexpr int64_t HundredthsPerDay = 24LL * 60 * 60 * 100;

struct ClockState {
    bool started = false;        // the wall clock at start has been read
    int64_t startHundredths = 0;   // time of day at program start
    int64_t startDay = 0;          // days since 1970-01-01 at program start
    int64_t offsetHundredths = 0;  // moved by setTimeOfDay
};

ClockState clockState;

int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
int64_t daysFromCivil(int64_t year, int month, int day) {
    year -= month <= 2;
    const int64_t era = floorDiv(year, 400);
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void civilFromDays(int64_t days, int& year, int& month, int& day) {
    days += 719468;
    const int64_t era = floorDiv(days, 146097);
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2));
}

void startClock() {
    if (clockState.started) return;
    const WallClock w = backend().wallClockAtStart();
    clockState.startHundredths =
        ((static_cast<int64_t>(w.hour) * 60 + w.minute) * 60 + w.second) * 100 + w.hundredth;
    clockState.startDay = daysFromCivil(w.year, w.month, w.day);
    clockState.started = true;
}

// The tick the clock is in, the microseconds it spans and the hundredths it
// has counted since start.  The play loops ask for the time on every pass
// and the tick changes only every 14th, so the last one is kept: the tick is
// a function of the backend's microseconds alone, so it holds whatever the
// backend and whatever the state of the clock.
struct TickSpan {
    int64_t tick = 0, begin = 0, end = 0;   // begin <= now < end; empty at first
    int64_t hundredths = 0;
};
TickSpan lastTick;

const TickSpan& currentTick() {
    const int64_t now = backend().nowMicros();
    if (now < lastTick.begin || now >= lastTick.end) {
        const int64_t tick = tickAtMicros(now);
        lastTick = {tick, tickStartMicros(tick), tickStartMicros(tick + 1), hundredthsAtTick(tick)};
        // Should the span ever miss `now`, only this microsecond is known.
        if (now < lastTick.begin || now >= lastTick.end) {
            lastTick.begin = now;
            lastTick.end = now + 1;
        }
    }
    return lastTick;
}

// The machine's clock as hundredths since midnight of the start day.
int64_t hundredthsSinceStartDay() {
    startClock();
    return clockState.startHundredths + currentTick().hundredths + clockState.offsetHundredths;
}

int twoDigits(const std::string& text, size_t& pos) {
    int value = 0, digits = 0;
    while (pos < text.size() && digits < 2 && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++digits;
    }
    return digits > 0 ? value : -1;
}

}  // namespace

int64_t tickCount() { return currentTick().tick; }

int64_t tickAtMicros(int64_t micros) {
    // floor(micros x TimerHz / MicrosDivisor), split so that no product
    // overflows however long the program runs.
    const int64_t whole = floorDiv(micros, MicrosDivisor);
    const int64_t rest = micros - whole * MicrosDivisor;
    return whole * TimerHz + rest * TimerHz / MicrosDivisor;
}

int64_t hundredthsAtTick(int64_t tick) { return tick * TicksDivisor * 100 / TimerHz; }

int64_t tickStartMicros(int64_t tick) {
    // The first microsecond at which tickCount() reaches `tick`:
    // ceil(tick x MicrosDivisor / TimerHz), split like tickCount.
    const int64_t whole = floorDiv(tick, TimerHz);
    const int64_t rest = tick - whole * TimerHz;
    return whole * MicrosDivisor - floorDiv(-rest * MicrosDivisor, TimerHz);
}

void waitTicks(int n) {
    if (n <= 0) return;
    backend().waitUntil(tickStartMicros(tickCount() + n));
}

void waitSeconds(int n) {
    if (n <= 0) return;
    waitTicks(18 * n);
}

TimeOfDay currentTime() {
    const int64_t total = hundredthsSinceStartDay();
    const int64_t dayShift = floorDiv(total, HundredthsPerDay);
    const int64_t inDay = total - dayShift * HundredthsPerDay;
    TimeOfDay t{};
    t.hour = static_cast<int>(inDay / 360000);
    t.minute = static_cast<int>(inDay / 6000 % 60);
    t.second = static_cast<int>(inDay / 100 % 60);
    t.hundredth = static_cast<int>(inDay % 100);
    civilFromDays(clockState.startDay + dayShift, t.year, t.month, t.day);
    return t;
}

int64_t nextSecondMicros() {
    startClock();
    const int64_t tick = tickCount();
    auto hundredthsAt = [](int64_t t) {
        return clockState.startHundredths + hundredthsAtTick(t) + clockState.offsetHundredths;
    };
    const int shown = shownSecondsAt(hundredthsAt(tick));
    // A second is 18 or 19 ticks.
    for (int64_t next = tick + 1; next <= tick + 40; ++next)
        if (shownSecondsAt(hundredthsAt(next)) != shown) return tickStartMicros(next);
    return tickStartMicros(tick + 40);
}

int shownSecondsAt(int64_t hundredths) {
    // To the nearest second, carrying into minutes and hours; the hour is not
    // wrapped, so half a second before midnight reads 24:00:00.
    const int64_t inDay = hundredths - floorDiv(hundredths, HundredthsPerDay) * HundredthsPerDay;
    return static_cast<int>(inDay / 100) + (inDay % 100 >= 50 ? 1 : 0);
}

int timeOfDaySeconds() { return shownSecondsAt(hundredthsSinceStartDay()); }

std::string timeOfDayText(int seconds) {
    // Written digit by digit, with no formatted print.
    const int fields[3] = {seconds / 3600 % 100, seconds / 60 % 60, seconds % 60};
    std::string text = "00:00:00";
    for (size_t i = 0; i < 3; ++i) {
        text[3 * i] = static_cast<char>('0' + fields[i] / 10);
        text[3 * i + 1] = static_cast<char>('0' + fields[i] % 10);
    }
    return text;
}

std::string timeOfDay() { return timeOfDayText(timeOfDaySeconds()); }

void setTimeOfDay(const std::string& text) {
    size_t pos = 0;
    const int h = twoDigits(text, pos);
    if (h < 0 || pos >= text.size() || text[pos++] != ':') return;
    const int m = twoDigits(text, pos);
    if (m < 0 || pos >= text.size() || text[pos++] != ':') return;
    const int s = twoDigits(text, pos);
    if (s < 0 || pos != text.size()) return;
    // 24:00:00 is what timeOfDay reads in the half second before midnight;
    // a time saved then and set back means that very moment, not an error.
    const bool midnight = h == 24 && m == 0 && s == 0;
    if ((h > 23 && !midnight) || m > 59 || s > 59) return;

    // The date stays: the new time is on the current day.
    const int64_t total = hundredthsSinceStartDay();
    const int64_t dayStart = floorDiv(total, HundredthsPerDay) * HundredthsPerDay;
    int64_t wanted = dayStart + ((h * 60LL + m) * 60 + s) * 100;
    // Midnight set back after midnight has passed is the start of this day.
    if (midnight && total - dayStart < HundredthsPerDay / 2) wanted = dayStart;
    clockState.offsetHundredths += wanted - total;
}

float secondsSinceMidnightAt(int64_t hundredths) {
    // What currentTime gives as hours, minutes, seconds and hundredths, without
    // the date, which the random generator's reseed before most draws has no
    // use for.
    const int64_t inDay = hundredths - floorDiv(hundredths, HundredthsPerDay) * HundredthsPerDay;
    return static_cast<float>(static_cast<int>(inDay / 100)) +
           static_cast<float>(static_cast<int>(inDay % 100)) / 100.0f;
}

float secondsSinceMidnight() { return secondsSinceMidnightAt(hundredthsSinceStartDay()); }

std::string dateText() {
    const TimeOfDay t = currentTime();
    char text[24];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", t.month, t.day, t.year);
    return text;
}

void resetClockState() { clockState = ClockState{}; }

}  // namespace platform
