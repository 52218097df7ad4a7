/*
 * Gives the system time plus an adjustable offset, and converts time points to and from RFC 3339
 * text. The offset is one atomic value shared by the clock's callers, so moving it affects later
 * reads on other threads too. Parsing works as a cursor: the helpers move a shared position
 * forward only when they succeed, and the first mismatch ends in nullopt.
 */
#include "clock.h"

#include <cstdio>
#include <ctime>

TimePoint Clock::now() const {
  return std::chrono::system_clock::now() + std::chrono::milliseconds(offset_ms_.load());
}

int64_t Clock::unix_seconds() const {
  return std::chrono::duration_cast<std::chrono::seconds>(now().time_since_epoch()).count();
}

// Calls add up, and the addition is one atomic step, so moves made at the same time are not lost.
void Clock::advance(std::chrono::milliseconds by) { offset_ms_ += by.count(); }

void Clock::reset() { offset_ms_ = 0; }

std::string format_time(TimePoint t) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
  std::time_t seconds = std::time_t(ms / 1000);
  int millis = int(ms % 1000);
  // Integer division rounds toward zero, so times before 1970 need a borrow: -1 ms gives 0 s and
  // -1 ms, which becomes -1 s and 999 ms, or 1969-12-31T23:59:59.999Z.
  if (millis < 0) {
    millis += 1000;
    seconds -= 1;
  }
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
  return buffer;
}

namespace {

// Reads exactly `count` digits. On failure pos stays where it was, but value may already have been
// changed.
bool read_digits(std::string_view text, size_t &pos, size_t count, int &value) {
  if (pos + count > text.size()) return false;
  value = 0;
  for (size_t i = 0; i < count; ++i) {
    char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  pos += count;
  return true;
}

bool expect(std::string_view text, size_t &pos, std::string_view choices) {
  if (pos >= text.size() || choices.find(text[pos]) == std::string_view::npos) return false;
  ++pos;
  return true;
}

}  // namespace

std::optional<TimePoint> parse_time(std::string_view text) {
  size_t pos = 0;
  int year, month, day, hour, minute, second;
  if (!read_digits(text, pos, 4, year) || !expect(text, pos, "-") ||
      !read_digits(text, pos, 2, month) || !expect(text, pos, "-") ||
      !read_digits(text, pos, 2, day) || !expect(text, pos, "Tt ") ||
      !read_digits(text, pos, 2, hour) || !expect(text, pos, ":") ||
      !read_digits(text, pos, 2, minute) || !expect(text, pos, ":") ||
      !read_digits(text, pos, 2, second))
    return std::nullopt;
  // A second of 60 is let through for leap seconds; timegm carries it into the next minute.
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
    return std::nullopt;
  int64_t millis = 0;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    int64_t scale = 100;
    size_t start = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      // ".25" gives 2 * 100 + 5 * 10 = 250. After three digits the scale is 0, so further digits
      // are read but dropped, not rounded.
      millis += (text[pos] - '0') * scale;
      scale /= 10;
      ++pos;
    }
    if (pos == start) return std::nullopt;
  }
  int64_t offset_minutes = 0;
  if (pos < text.size() && (text[pos] == 'Z' || text[pos] == 'z')) {
    ++pos;
  } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    int sign = text[pos] == '-' ? -1 : 1;
    ++pos;
    int oh, om;
    if (!read_digits(text, pos, 2, oh) || !expect(text, pos, ":") || !read_digits(text, pos, 2, om))
      return std::nullopt;
    // The sign applies to hours and minutes together: "-02:30" is -(2 * 60 + 30) = -150.
    offset_minutes = sign * (oh * 60 + om);
  } else {
    return std::nullopt;
  }
  if (pos != text.size()) return std::nullopt;
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // timegm reads the fields as UTC, where mktime would apply the machine's time zone. The offset
  // is then subtracted: 12:00+02:30 is 09:30 UTC.
  std::time_t seconds = timegm(&tm);
  return TimePoint(std::chrono::seconds(seconds - offset_minutes * 60) +
                   std::chrono::milliseconds(millis));
}
