// Expiry and the storage limit: one DELETE statement each, in its own implicit transaction;
// the trigger clips_ad drops the deleted rows from the full-text index.
#include "store/retention.h"

#include "store/clip_database.h"
#include "store/clip_queries.h"

namespace tavrinel::store {

// Expiry runs only when enabled; otherwise it returns 0 before reading the clock or opening the
// database, so a bad path goes unreported in that case.
Result<std::int64_t> delete_expired_clips_at(const std::filesystem::path& db_path,
                                             std::uint32_t days, bool enabled, SystemTime now) {
    if (!enabled)
        return std::int64_t{0};
    // The days are widened to 64 bits before multiplying, so 30 days gives 2,592,000 seconds with
    // no 32-bit overflow. The SQL then compares this UTC text against created_at as text, so both
    // must be written in the same form.
    const std::string cutoff =
        format_utc_time(now - std::chrono::seconds(static_cast<std::int64_t>(days) * 86400));
    TAVRINEL_TRY(sqlite::Connection connection, open_clip_database(db_path));
    TAVRINEL_TRY(sqlite::Statement remove,
                 connection.prepare("DELETE FROM clips WHERE is_favorite = 0 AND created_at < ?1"));
    TAVRINEL_CHECK(remove.bind_text(1, cutoff));
    TAVRINEL_CHECK(remove.run());
    // changes() counts only the rows this DELETE removed; the rows the trigger drops from the
    // index are not counted.
    return connection.changes();
}

Result<std::int64_t> delete_expired_clips(const std::filesystem::path& db_path, std::uint32_t days,
                                          bool enabled) {
    return delete_expired_clips_at(db_path, days, enabled, std::chrono::system_clock::now());
}

Result<std::int64_t> enforce_clip_storage_limit(const std::filesystem::path& db_path,
                                                std::uint32_t limit) {
    // A limit of 0 means no limit.
    if (limit == 0)
        return std::int64_t{0};
    TAVRINEL_TRY(sqlite::Connection connection, open_clip_database(db_path));
    TAVRINEL_TRY(const std::int64_t count, count_clips(connection));
    // With 105 rows and a limit of 100, the DELETE below removes the 5 oldest non-favorites. If
    // only 3 non-favorites exist, those 3 go and 102 rows remain.
    if (count <= static_cast<std::int64_t>(limit))
        return std::int64_t{0};
    TAVRINEL_TRY(sqlite::Statement remove,
                 connection.prepare("DELETE FROM clips WHERE id IN (SELECT id FROM clips "
                                    "WHERE is_favorite = 0 ORDER BY created_at ASC, id ASC "
                                    "LIMIT ?1)"));
    // The excess is counted over all rows, favorites included, but only non-favorites are picked.
    TAVRINEL_CHECK(remove.bind_int64(1, count - static_cast<std::int64_t>(limit)));
    TAVRINEL_CHECK(remove.run());
    return connection.changes();
}

}  // namespace tavrinel::store
