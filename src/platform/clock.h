// The 18.2 Hz clock tick, the waits built on it, and the time of day.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

constexpr double TicksPerSecond = 1193182.0 / 65536.0;   // about 18.2065
constexpr double MicrosPerTick = 1e6 / TicksPerSecond;   // about 54925.4

// Number of clock ticks since program start (the time-of-day counter).
int64_t tickCount();
// Backend time at which tick number `tick` begins.
int64_t tickStartMicros(int64_t tick);
// The tick the clock is in at backend time `micros`: tickCount() then.
int64_t tickAtMicros(int64_t micros);
// The hundredths of a second the time of day has moved on by at tick `tick`.
int64_t hundredthsAtTick(int64_t tick);

void waitTicks(int n);           // counts n tick changes
void waitSeconds(int n);         // 18 x n tick changes

std::string timeOfDay();         // "hh:mm:ss", rounded to the nearest second
// The same moment as a number: seconds since midnight to the nearest second,
// so 86400 in the half second before midnight (which timeOfDay reads as
// 24:00:00).  For a caller that only compares seconds and shows nothing.
int timeOfDaySeconds();
// The "hh:mm:ss" text of such a number (86400 gives "24:00:00").
std::string timeOfDayText(int seconds);
// The backend time of the next tick at which timeOfDay() reads otherwise:
// until then the time of day the program can see stands still.
int64_t nextSecondMicros();
void setTimeOfDay(const std::string& text);   // moves this program's clock only
float secondsSinceMidnight();
// What timeOfDaySeconds and secondsSinceMidnight read when the machine's
// clock stands at `hundredths` since midnight of the start day (the start's
// time of day plus hundredthsAtTick): the same arithmetic, for a caller that
// follows the machine's time from outside.
int shownSecondsAt(int64_t hundredths);
float secondsSinceMidnightAt(int64_t hundredths);
std::string dateText();          // "mm-dd-yyyy"

// Time of day in hundredths since midnight as the machine reports it
// (it advances with the clock tick), and the day count since start.
struct TimeOfDay {
    int hour, minute, second, hundredth;
    int month, day, year;
};
TimeOfDay currentTime();

void resetClockState();

}  // namespace platform
