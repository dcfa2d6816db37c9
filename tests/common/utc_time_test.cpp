// UTC time text: formatting of given time points and strict parsing of the fixed form.
// Parsing must refuse every near miss, since imports rely on "exactly this form".
#include "common/utc_time.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace tavrinel {
namespace {

using std::chrono::seconds;

TEST(UtcTime, FormatsWholeSecondsInUtc) {
    EXPECT_EQ(format_utc_time(SystemTime{}), "1970-01-01 00:00:00");
    EXPECT_EQ(format_utc_time(SystemTime(seconds(951782400))), "2000-02-29 00:00:00");
    // Sub-second parts are cut, not rounded.
    EXPECT_EQ(format_utc_time(SystemTime(seconds(1709283905)) + std::chrono::milliseconds(999)),
              "2024-03-01 09:05:05");
    EXPECT_TRUE(is_utc_time_text(current_utc_time_text()));
}

TEST(UtcTime, ParsesExactlyTheFixedForm) {
    auto parsed = parse_utc_time("2024-03-01 09:05:05");
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, SystemTime(seconds(1709283905)));
    EXPECT_EQ(format_utc_time(*parse_utc_time("2000-02-29 23:59:59")), "2000-02-29 23:59:59");

    for (std::string_view text :
         {"", "2024-03-01", "2024-03-01T09:05:05", "2024-03-01 09:05:05Z", " 2024-03-01 09:05:05",
          "2024-3-01 09:05:05", "2024-13-01 09:05:05", "2023-02-29 00:00:00", "2024-04-31 00:00:00",
          "2024-03-01 24:00:00", "2024-03-01 09:60:00", "2024-03-01 09:05:60",
          "2024-03-01 09:05:0a", "+024-03-01 09:05:05", "2024-00-10 00:00:00",
          "2024-01-00 00:00:00"}) {
        EXPECT_FALSE(parse_utc_time(text).has_value()) << text;
    }
}

TEST(UtcTime, FormattingIsSafeFromManyThreads) {
    std::vector<std::thread> threads;
    std::vector<int> all_equal(8, 1);  // not vector<bool>: each thread writes its own element
    for (std::size_t t = 0; t < all_equal.size(); ++t) {
        threads.emplace_back([t, &all_equal] {
            const SystemTime time(seconds(86400LL * 365 * t));
            const std::string expected = format_utc_time(time);
            for (int i = 0; i < 2000; ++i) {
                if (format_utc_time(time) != expected)
                    all_equal[t] = 0;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int equal : all_equal)
        EXPECT_TRUE(equal);
}

}  // namespace
}  // namespace tavrinel
