#pragma once
// The service's clock. Test mode can move it forward so that expiry paths run without waiting.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using TimePoint = std::chrono::system_clock::time_point;

class Clock {
 public:
  TimePoint now() const;
  int64_t unix_seconds() const;
  void advance(std::chrono::milliseconds by);
  void reset();

 private:
  std::atomic<int64_t> offset_ms_{0};
};

// RFC 3339 in UTC with exactly three fraction digits, so that text order equals time order.
std::string format_time(TimePoint t);
std::optional<TimePoint> parse_time(std::string_view text);
