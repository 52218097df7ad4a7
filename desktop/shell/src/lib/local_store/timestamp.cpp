/*
 * Formats a UTC time by splitting it into day, clock time and nanoseconds, and appends the
 * shortest exact fraction of 3, 6 or 9 digits.
 */
#include "local_store/timestamp.hpp"

#include <cstdio>

namespace qls::local_store {

std::string format_timestamp(std::chrono::sys_time<std::chrono::nanoseconds> time) {
  using namespace std::chrono;
  // floor rounds down for times before 1970 too, so the clock and fraction are never negative: one
  // nanosecond before the epoch gives 1969-12-31, 23:59:59 and 999999999 nanoseconds.
  const auto day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss clock{floor<seconds>(time - day)};
  const auto nanos = (time - floor<seconds>(time)).count();

  char text[64];
  int length = std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02lld", static_cast<int>(date.year()),
                             static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                             static_cast<long>(clock.hours().count()), static_cast<long>(clock.minutes().count()),
                             static_cast<long long>(clock.seconds().count()));
  if (nanos != 0) {
    // The coarsest unit is tried first, and zero padding keeps the place value: 5000000 ns gives
    // ".005", 5000 ns gives ".000005" and 5 ns gives ".000000005".
    if (nanos % 1'000'000 == 0) {
      length += std::snprintf(text + length, sizeof text - length, ".%03lld", static_cast<long long>(nanos / 1'000'000));
    } else if (nanos % 1'000 == 0) {
      length += std::snprintf(text + length, sizeof text - length, ".%06lld", static_cast<long long>(nanos / 1'000));
    } else {
      length += std::snprintf(text + length, sizeof text - length, ".%09lld", static_cast<long long>(nanos));
    }
  }
  return std::string(text, static_cast<std::size_t>(length)) + "+00:00";
}

std::string timestamp_now() {
  return format_timestamp(std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now()));
}

}  // namespace qls::local_store
