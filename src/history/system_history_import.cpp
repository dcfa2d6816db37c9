// Items become CapturedClips without source application or lock; new images are therefore
// left out by the save rules, and equal content refreshes the existing row.
#include "history/system_history_import.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <optional>
#include <vector>

#include "common/image_codec.h"
#include "common/stderr_log.h"
#include "common/utc_time.h"
#include "store/clip_records.h"
#include "store/html_fragment.h"
#include "store/save_clip.h"

namespace tavrinel::history {
namespace {

// These are the 100-nanosecond ticks between 1601-01-01 and 1970-01-01 UTC, that is 11644473600
// seconds times 10^7.
constexpr std::int64_t kUnixEpochIn1601Ticks = 116444736000000000;
constexpr std::int64_t kTicksPerSecond = 10000000;
// 1000-01-01 00:00:00 and 9999-12-31 23:59:59 UTC in Unix seconds.
constexpr std::int64_t kFirstSecond = -30610224000;
constexpr std::int64_t kLastSecond = 253402300799;
// This is the largest 32-bit unsigned value; larger image payloads are refused before decoding.
constexpr std::uint64_t kMaxImageBytes = 0xFFFFFFFFull;

// This is division rounded toward negative infinity, for a positive divisor. C++ `/` truncates
// toward zero, so -15 / 10 gives -1; the remainder is non-zero and the value is negative, so the
// result becomes -2.
std::int64_t floor_div(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

// The HTML beside a text item, as the fragment the store keeps.
std::optional<std::string> fragment_of(const platform::SystemHistoryItem& item) {
    if (!item.html)
        return std::nullopt;
    return store::extract_html_fragment(*item.html);
}

// The record of one item; none when it is skipped silently, an error when it is skipped
// with a line.
Result<std::optional<store::CapturedClip>> record_of(const platform::SystemHistoryItem& item) {
    // A read error becomes an error result, which the import loop logs and skips.
    if (item.read_error)
        return fail(*item.read_error);
    const std::string created_at = history_item_time_text(item.universal_time);
    switch (item.kind) {
        case platform::SystemHistoryContent::WebLink:
            return store::build_text_clip(item.text, store::kContentTypeUrl, fragment_of(item),
                                          item.id, created_at);
        case platform::SystemHistoryContent::Text: {
            // Text that looks like a URL is stored with the URL content type, as a WebLink item
            // is.
            const std::string_view type =
                store::is_url_text(item.text) ? store::kContentTypeUrl : store::kContentTypeText;
            return store::build_text_clip(item.text, type, fragment_of(item), item.id, created_at);
        }
        case platform::SystemHistoryContent::Bitmap: {
            // The size check runs before decode_image_rgba8, so an oversized payload is never
            // decoded.
            if (item.image_bytes.size() > kMaxImageBytes)
                return fail("Clipboard image was too large to read.");
            TAVRINEL_TRY(DecodedImage image, decode_image_rgba8(item.image_bytes));
            TAVRINEL_TRY(store::CapturedClip clip,
                         store::build_image_clip(image, item.id, created_at));
            return std::optional<store::CapturedClip>(std::move(clip));
        }
        // Items with no content fall through to an empty optional and are dropped without a log
        // line.
        case platform::SystemHistoryContent::None:
            break;
    }
    return std::optional<store::CapturedClip>{};
}

}  // namespace

std::string history_item_time_text(std::int64_t universal_time) {
    // This guard keeps the subtraction on the next line from overflowing int64 for very negative
    // inputs.
    if (universal_time < std::numeric_limits<std::int64_t>::min() + kUnixEpochIn1601Ticks)
        return current_utc_time_text();
    // For example, 5 ticks before the Unix epoch gives -5 / 10^7, which floors to -1 second,
    // giving 1969-12-31 23:59:59.
    const std::int64_t seconds = floor_div(universal_time - kUnixEpochIn1601Ticks, kTicksPerSecond);
    // The range check keeps the year at four digits, which both the %04d format and std::chrono's
    // year range need.
    if (seconds < kFirstSecond || seconds > kLastSecond)
        return current_utc_time_text();
    // Seconds, not a system_clock time point, whose nanoseconds end in 2262.
    const std::chrono::sys_seconds time{std::chrono::seconds(seconds)};
    // The value is split into a whole day and the time elapsed within that day.
    const auto day = std::chrono::floor<std::chrono::days>(time);
    const std::chrono::year_month_day date(day);
    const std::chrono::hh_mm_ss clock(time - day);
    // The text needs 19 characters plus the terminator, so 32 leaves room.
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

Result<HistoryImportReport> import_system_history(platform::SystemClipboardHistory& history,
                                                  platform::SystemIo& io,
                                                  const std::filesystem::path& db_path) {
    TAVRINEL_TRY(platform::SystemHistoryListing listing, history.list_items());
    // Any status other than success returns a report with zero items and history_available false,
    // before any item is read.
    switch (listing.status) {
        case platform::kHistoryStatusSuccess:
            break;
        case platform::kHistoryStatusAccessDenied:
            return HistoryImportReport{"Windows denied clipboard history access for Tavrinel.", 0,
                                       false};
        case platform::kHistoryStatusDisabled:
            return HistoryImportReport{
                "Windows clipboard history is disabled. Turn on Clipboard history in Windows "
                "Settings to import older items.",
                0, false};
        default:
            return HistoryImportReport{"Windows clipboard history returned an unexpected status: " +
                                           std::to_string(listing.status) + ".",
                                       0, false};
    }

    // All records are built before any save so they can be sorted by time first.
    std::vector<store::CapturedClip> records;
    for (std::size_t i = 0; i < listing.items.size(); ++i) {
        auto record = record_of(listing.items[i]);
        // The index i counts positions in the listing, so skipped items keep their original
        // numbers in the log.
        if (!record.ok()) {
            write_stderr_line(
                io, "Skipping clipboard history item " + std::to_string(i) + ": " + record.error());
            continue;
        }
        if (*record)
            records.push_back(std::move(**record));
    }
    // For four-digit years, the zero-padded "YYYY-MM-DD HH:MM:SS" texts compare lexically in time
    // order. stable_sort keeps the listing's order among equal times.
    std::stable_sort(records.begin(), records.end(),
                     [](const store::CapturedClip& a, const store::CapturedClip& b) {
                         return *a.created_at < *b.created_at;
                     });

    std::uint64_t imported = 0;
    for (store::CapturedClip& record : records) {
        // A failed save returns its error at once; rows saved earlier in this loop are not undone.
        TAVRINEL_TRY(auto saved, store::save_captured_clip(db_path, std::move(record), false));
        // Only saves that report true are counted, so an item that refreshes or is left out by the
        // save rules may not add to the count.
        if (saved)
            ++imported;
    }
    // An empty listing is reported only after the loops, which did nothing in that case, with
    // history_available still true.
    if (listing.items.empty()) {
        return HistoryImportReport{
            "Windows clipboard history is enabled, but no saved items were returned.", 0, true};
    }
    return HistoryImportReport{
        "Imported " + std::to_string(imported) + " item(s) from Windows clipboard history.",
        imported, true};
}

}  // namespace tavrinel::history
