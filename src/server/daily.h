// The daily sea: a start clock and date derived from a UTC day alone, so that
// every game started on them that day is dealt the same first sea.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/backend.h"

namespace server {

// Days since 1970-01-01 (UTC).
int64_t todayUtc();
// "YYYY-MM-DD" of a day, and back (nullopt for anything else, or a day the
// game's date cannot be: before 1980 or after 2099).
std::string dayText(int64_t day);
std::optional<int64_t> parseDay(const std::string& text);

// The start of the day's sea: the date is the day itself, the time of day a
// number made from the day alone.
platform::WallClock dailyStart(int64_t day);

// The day whose daily sea a recording started on (its clock and date lines
// that day's), or nullopt.
std::optional<int64_t> dailyDayOf(const platform::WallClock& start);

// As a script's lines say them: "HH:MM:SS.CC" and "MM-DD-YYYY".
std::string clockText(const platform::WallClock& clock);
std::string dateText(const platform::WallClock& clock);

}  // namespace server
