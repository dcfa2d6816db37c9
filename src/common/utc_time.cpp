// UTC time text through gmtime_r and strftime; parsing by hand so that only the exact
// fixed-width form is accepted.
#include "common/utc_time.h"

#include <ctime>

namespace tavrinel {
namespace {

// Reads exactly `count` ASCII digits from `offset` into `value`, with no bounds check.
// parse_utc_time checks the size of 19 first. Example: "2024-..." at offset 0 with count 4 gives
// 2024.
bool read_digits(std::string_view text, std::size_t offset, std::size_t count, int& value) {
    value = 0;
    for (std::size_t i = offset; i < offset + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

std::string format_utc_time(SystemTime time) {
    // floor rounds down to whole seconds, so a time half a second before the epoch becomes -1 s
    // rather than 0.
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(time));
    std::tm parts{};
    // gmtime_r fills the local `parts` instead of a shared static struct; this is what keeps
    // formatting thread-safe.
    gmtime_r(&seconds, &parts);
    char buffer[32];
    // strftime returns the length without the terminator, so the string takes exactly the written
    // characters.
    const std::size_t length = std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &parts);
    return std::string(buffer, length);
}

std::string current_utc_time_text() {
    return format_utc_time(std::chrono::system_clock::now());
}

std::optional<SystemTime> parse_utc_time(std::string_view text) {
    // Separators sit at fixed positions, so a short form such as "2024-3-01 09:05:00" already
    // fails on its size.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!read_digits(text, 0, 4, year) || !read_digits(text, 5, 2, month) ||
        !read_digits(text, 8, 2, day) || !read_digits(text, 11, 2, hour) ||
        !read_digits(text, 14, 2, minute) || !read_digits(text, 17, 2, second)) {
        return std::nullopt;
    }
    // Only upper bounds are needed here, since read_digits yields nothing negative. Month and day
    // are left to date.ok(), which refuses month 00 or 2023-02-29.
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(year),
                                           std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    if (!date.ok())
        return std::nullopt;
    // sys_days is midnight of the date; the hours, minutes and seconds are added to it.
    return SystemTime(std::chrono::sys_days(date).time_since_epoch() + std::chrono::hours(hour) +
                      std::chrono::minutes(minute) + std::chrono::seconds(second));
}

bool is_utc_time_text(std::string_view text) {
    return parse_utc_time(text).has_value();
}

}  // namespace tavrinel
