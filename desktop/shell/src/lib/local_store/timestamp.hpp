#pragma once

#include <chrono>
#include <string>

namespace qls::local_store {

// RFC 3339 in UTC as the store writes it: seconds, then a fraction only when
// it is not zero (3, 6 or 9 digits, the fewest that hold it exactly), then
// "+00:00".
std::string format_timestamp(std::chrono::sys_time<std::chrono::nanoseconds> time);

// The current time in that form.
std::string timestamp_now();

}  // namespace qls::local_store
