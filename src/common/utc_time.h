// UTC timestamps in the one text form the program stores and exchanges: "%Y-%m-%d %H:%M:%S".
// Formatting and parsing are thread-safe (no shared C library state).
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tavrinel {

using SystemTime = std::chrono::system_clock::time_point;

// The time point truncated to whole seconds, e.g. "2024-03-01 09:05:00".
std::string format_utc_time(SystemTime time);
std::string current_utc_time_text();

// The time of a text that is exactly "YYYY-MM-DD HH:MM:SS" with a real calendar date and
// hours 00-23, minutes and seconds 00-59; nothing for any other text.
std::optional<SystemTime> parse_utc_time(std::string_view text);
bool is_utc_time_text(std::string_view text);

}  // namespace tavrinel
