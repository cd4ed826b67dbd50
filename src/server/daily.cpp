/*
 * Turns a UTC day number into the start clock of that day's sea, and recognises such a clock again
 * later. The day alone feeds a mixing function whose result, cut down to one day, becomes the time
 * of day, so no schedule has to be stored. The way back recomputes the start for the clock's date
 * and compares the two, so a change to the mixing or to the split would make earlier daily
 * recordings stop matching.
 */
#include "server/daily.h"

#include <chrono>
#include <cstdio>

namespace server {

namespace {

namespace chr = std::chrono;

// A day's number scattered over 64 bits (splitmix64's finaliser), so that
// neighbouring days start far apart in the day.
uint64_t scatter(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

constexpr int FirstYear = 1980, LastYear = 2099;

}  // namespace

int64_t todayUtc() {
    return chr::floor<chr::days>(chr::system_clock::now()).time_since_epoch().count();
}

std::string dayText(int64_t day) {
    const chr::year_month_day date{chr::sys_days{chr::days{day}}};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(date.year()), unsigned(date.month()),
                  unsigned(date.day()));
    return text;
}

std::optional<int64_t> parseDay(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    // Digits are checked one by one because std::stoi would also take a sign or leading blanks;
    // after this it cannot throw on these short pieces.
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    const int year = std::stoi(text.substr(0, 4));
    const unsigned month = unsigned(std::stoi(text.substr(5, 2)));
    const unsigned day = unsigned(std::stoi(text.substr(8, 2)));
    const chr::year_month_day date{chr::year{year}, chr::month{month}, chr::day{day}};
    // ok() turns away dates such as 2023-02-30, which have the right shape but name no day.
    if (!date.ok() || year < FirstYear || year > LastYear) return std::nullopt;
    return chr::sys_days{date}.time_since_epoch().count();
}

platform::WallClock dailyStart(int64_t day) {
    const chr::year_month_day date{chr::sys_days{chr::days{day}}};
    platform::WallClock start;
    start.year = int(date.year());
    start.month = int(unsigned(date.month()));
    start.day = int(unsigned(date.day()));
    // The remainder lies in 0 to 8639999, the hundredths of one day. For example 4500123 gives
    // hour 12, minute 750 % 60 = 30, second 45001 % 60 = 1 and hundredth 23.
    const uint64_t hundredths = scatter(uint64_t(day)) % (24ull * 3600 * 100);
    start.hour = int(hundredths / 360000);
    start.minute = int(hundredths / 6000 % 60);
    start.second = int(hundredths / 100 % 60);
    start.hundredth = int(hundredths % 100);
    return start;
}

std::optional<int64_t> dailyDayOf(const platform::WallClock& start) {
    char text[16];
    // Going through the text lets parseDay apply its calendar and year checks before dailyStart is
    // asked.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", start.year, start.month, start.day);
    const auto day = parseDay(text);
    if (!day) return std::nullopt;
    const platform::WallClock daily = dailyStart(*day);
    if (daily.hour != start.hour || daily.minute != start.minute ||
        daily.second != start.second || daily.hundredth != start.hundredth)
        return std::nullopt;
    return day;
}

std::string clockText(const platform::WallClock& clock) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", clock.hour, clock.minute,
                  clock.second, clock.hundredth);
    return text;
}

std::string dateText(const platform::WallClock& clock) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", clock.month, clock.day, clock.year);
    return text;
}

}  // namespace server
