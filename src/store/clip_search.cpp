// Chooses between reading the candidates of a search and walking the list order. Both forms
// select a row exactly when (it is a full-text hit and unlocked) or its application name is LIKE
// the pattern; the application names are found by a skip scan of their index, never of `clips`.
#include "store/clip_search.h"

#include <cmath>
#include <string_view>

namespace tavrinel::store {
namespace {

constexpr std::string_view kListColumns = R"sql(
        SELECT clips.id, clips.content_type, clips.text_preview, clips.is_favorite,
               clips.is_locked, clips.created_at, clips.copied_from_app,
               clips.copied_from_app_icon)sql";

// Every distinct application name, one index seek each, then those LIKE ?2.
constexpr std::string_view kMatchingApps = R"sql(
        WITH RECURSIVE app_names(name) AS (
            SELECT (SELECT min(copied_from_app) FROM clips)
            UNION ALL
            SELECT (SELECT min(copied_from_app) FROM clips
                    WHERE copied_from_app > app_names.name)
            FROM app_names WHERE app_names.name IS NOT NULL),
        matching_apps(name) AS (SELECT name FROM app_names WHERE name LIKE ?2))sql";

// A row from the full-text branch that is locked still passes when its application matches.
constexpr std::string_view kCandidatesFrom = R"sql(
        FROM clips
        WHERE clips.id IN (SELECT rowid FROM clips_fts WHERE clips_fts MATCH ?1
                           UNION
                           SELECT id FROM clips WHERE copied_from_app IN matching_apps)
          AND (clips.is_locked = 0 OR clips.copied_from_app LIKE ?2))sql";

constexpr std::string_view kListOrderFrom = R"sql(
        FROM clips
        WHERE ((clips.id IN (SELECT rowid FROM clips_fts WHERE clips_fts MATCH ?1)
                AND clips.is_locked = 0)
               OR clips.copied_from_app LIKE ?2))sql";

Result<std::int64_t> single_count(sqlite::Connection& connection, std::string_view sql,
                                  const std::string& first, std::int64_t cap) {
    TAVRINEL_TRY(sqlite::Statement count, connection.prepare(sql));
    TAVRINEL_CHECK(count.bind_text(1, first));
    TAVRINEL_CHECK(count.bind_int64(2, cap));
    TAVRINEL_TRY(const bool row, count.step());
    if (!row)
        return fail("Query returned no rows");
    return count.read_int64("total");
}

}  // namespace

Result<SearchPlan> choose_search_plan(sqlite::Connection& connection, const std::string& match,
                                      const std::string& app_pattern,
                                      std::optional<std::int64_t> limit) {
    TAVRINEL_TRY(sqlite::Statement count,
                 connection.prepare("SELECT COUNT(*) AS total FROM clips"));
    TAVRINEL_TRY(const bool has_rows, count.step());
    if (!has_rows)
        return fail("Query returned no rows");
    TAVRINEL_TRY(const std::int64_t total, count.read_int64("total"));
    // Walking the order reads about limit * total / C rows when C rows match, spread evenly,
    // and all rows without a limit; reading C candidates by id and sorting them costs about as
    // much as walking 8 C rows (measured). The plans cost the same at this many candidates:
    const double rows = static_cast<double>(total);
    const double even = limit ? std::sqrt(static_cast<double>(*limit) * rows / 8.0) : rows / 8.0;
    const auto cap = static_cast<std::int64_t>(std::ceil(even)) + 1;
    TAVRINEL_TRY(const std::int64_t hits,
                 single_count(connection,
                              "SELECT COUNT(*) AS total FROM (SELECT rowid FROM clips_fts "
                              "WHERE clips_fts MATCH ?1 LIMIT ?2)",
                              match, cap + 1));
    if (hits > cap)
        return SearchPlan::kListOrder;
    const std::string app_count =
        std::string(kMatchingApps) +
        " SELECT COUNT(*) AS total FROM (SELECT 1 FROM clips WHERE copied_from_app IN "
        "matching_apps LIMIT ?1)";
    TAVRINEL_TRY(sqlite::Statement apps, connection.prepare(app_count));
    TAVRINEL_CHECK(apps.bind_int64(1, cap - hits + 1));
    TAVRINEL_CHECK(apps.bind_text(2, app_pattern));
    TAVRINEL_TRY(const bool has_apps, apps.step());
    if (!has_apps)
        return fail("Query returned no rows");
    TAVRINEL_TRY(const std::int64_t app_rows, apps.read_int64("total"));
    return hits + app_rows > cap ? SearchPlan::kListOrder : SearchPlan::kCandidates;
}

std::string search_select(SearchPlan plan) {
    if (plan == SearchPlan::kListOrder)
        return std::string(kListColumns) + std::string(kListOrderFrom);
    return std::string(kMatchingApps) + std::string(kListColumns) + std::string(kCandidatesFrom);
}

}  // namespace tavrinel::store
