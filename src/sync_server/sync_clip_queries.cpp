// Phone queries on the table `clips`: locked clips keep their placeholder preview and give no
// text or image; full texts in the list stop at 32000 bytes. A search is the LIKE of the
// trimmed text over the previews of unlocked rows, narrowed by the trigram index when it helps.
#include "sync_server/sync_clip_queries.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "common/utf8.h"
#include "store/clip_database.h"
#include "store/clip_records.h"
#include "store/clip_row.h"
#include "store/preview_search.h"
#include "sync_server/sync_images.h"

namespace tavrinel::sync_server {
namespace {

constexpr std::size_t kListFullTextBytes = 32000;

std::string_view as_text(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A list or a detail reads each page about once, so the default page cache of 2 MiB would only
// be allocated and freed again by every request; a small one keeps the B-tree's inner pages.
Result<store::sqlite::Connection> open_reader(const std::filesystem::path& db_path) {
    TAVRINEL_TRY(store::sqlite::Connection db, store::open_clip_database(db_path));
    TAVRINEL_CHECK(db.execute("PRAGMA cache_size = -256"));
    return db;
}

Result<SyncClipSummary> map_sync_clip_row(const store::sqlite::Statement& row) {
    TAVRINEL_TRY(store::StoredClip stored, store::read_stored_clip(row));
    SyncClipSummary clip{store::take_summary(stored), std::nullopt, std::nullopt};
    if (clip.is_locked) {
        clip.text_preview = std::string(store::locked_clip_placeholder(clip.content_type));
    } else if (clip.content_type == store::kContentTypeImage) {
        clip.thumbnail_data_url = thumbnail_data_url(stored.raw_data);
    } else if (stored.raw_data.size() <= kListFullTextBytes) {
        clip.full_text = utf8_lossy(as_text(stored.raw_data));
    }
    return clip;
}

// Binds the LIKE pattern (?1) and, for the candidate plan, the trigram MATCH text (?2).
Status bind_search(store::sqlite::Statement& statement, const std::string& pattern,
                   const std::optional<std::string>& match, store::PreviewSearchPlan plan) {
    TAVRINEL_CHECK(statement.bind_text(1, pattern));
    if (plan == store::PreviewSearchPlan::kCandidates && match)
        TAVRINEL_CHECK(statement.bind_text(2, *match));
    return ok_status();
}

Result<ClipsResponse> query_clips(const std::filesystem::path& db_path,
                                  const RequestClips& request) {
    TAVRINEL_TRY(store::sqlite::Connection db, open_reader(db_path));
    std::int64_t limit =
        static_cast<std::int64_t>(std::clamp<std::uint64_t>(request.limit, 1, 100));
    std::int64_t offset = static_cast<std::int64_t>(
        std::min<std::uint64_t>(request.offset, std::numeric_limits<std::int64_t>::max()));
    std::optional<std::string> pattern;
    if (request.search) {
        std::string_view trimmed = trim_unicode_whitespace(*request.search);
        if (!trimmed.empty())
            pattern = "%" + std::string(trimmed) + "%";
    }
    std::optional<std::string> match;
    store::PreviewSearchPlans plans;
    if (pattern) {
        match = store::preview_trigram_match(*pattern);
        const std::int64_t rows_needed =
            offset > std::numeric_limits<std::int64_t>::max() - limit ? offset : offset + limit;
        TAVRINEL_TRY(plans, store::choose_preview_search_plans(db, match, rows_needed));
    }
    ClipsResponse response;
    {
        std::string sql = "SELECT COUNT(*) AS total FROM clips";
        if (pattern)
            sql += " WHERE " + std::string(store::preview_search_condition(
                                   plans.count, store::PreviewSearchUse::kCount));
        TAVRINEL_TRY(store::sqlite::Statement count, db.prepare(sql));
        if (pattern)
            TAVRINEL_CHECK(bind_search(count, *pattern, match, plans.count));
        TAVRINEL_TRY(bool has_row, count.step());
        if (has_row) {
            TAVRINEL_TRY(std::int64_t total, count.read_int64("total"));
            response.total = static_cast<std::uint64_t>(total);
        }
    }
    constexpr std::string_view kColumns =
        "SELECT id, content_type, text_preview, is_favorite, is_locked, created_at, raw_data "
        "FROM clips ";
    std::string sql(kColumns);
    // Rows of equal time keep the order of the list index, which holds them by id.
    if (pattern) {
        sql += "WHERE " +
               std::string(
                   store::preview_search_condition(plans.page, store::PreviewSearchUse::kPage)) +
               " ORDER BY created_at DESC, id LIMIT ?3 OFFSET ?4";
    } else {
        sql += "ORDER BY created_at DESC LIMIT ?1 OFFSET ?2";
    }
    TAVRINEL_TRY(store::sqlite::Statement page, db.prepare(sql));
    int next = 1;
    if (pattern) {
        TAVRINEL_CHECK(bind_search(page, *pattern, match, plans.page));
        next = 3;
    }
    TAVRINEL_CHECK(page.bind_int64(next++, limit));
    TAVRINEL_CHECK(page.bind_int64(next, offset));
    for (;;) {
        TAVRINEL_TRY(bool has_row, page.step());
        if (!has_row)
            break;
        TAVRINEL_TRY(SyncClipSummary clip, map_sync_clip_row(page));
        response.clips.push_back(std::move(clip));
    }
    return response;
}

Result<std::optional<store::StoredClip>> read_sync_clip_detail_row(store::sqlite::Connection& db,
                                                                   std::int64_t id) {
    TAVRINEL_TRY(store::sqlite::Statement query,
                 db.prepare("SELECT id, content_type, text_preview, raw_data, rich_text_html, "
                            "is_favorite, is_locked, created_at FROM clips WHERE id = ?1"));
    TAVRINEL_CHECK(query.bind_int64(1, id));
    TAVRINEL_TRY(bool has_row, query.step());
    if (!has_row)
        return std::optional<store::StoredClip>();
    TAVRINEL_TRY(store::StoredClip row, store::read_stored_clip(query));
    return std::optional<store::StoredClip>(std::move(row));
}

}  // namespace

Result<ClipsResponse> query_sync_clips(const std::filesystem::path& db_path,
                                       const RequestClips& request) {
    Result<ClipsResponse> response = query_clips(db_path, request);
    if (!response)
        return fail("Failed to query clips: " + response.error());
    return response;
}

Result<DetailResponse> load_sync_clip_detail(const std::filesystem::path& db_path,
                                             std::int64_t id) {
    auto failed = [](const std::string& error) { return fail("Failed to load clip: " + error); };
    Result<store::sqlite::Connection> db = open_reader(db_path);
    if (!db)
        return failed(db.error());
    Result<std::optional<store::StoredClip>> found = read_sync_clip_detail_row(*db, id);
    if (!found)
        return failed(found.error());
    if (!*found)
        return fail("Clip not found.");
    const store::StoredClip& row = **found;
    SyncClipDetail clip;
    clip.id = row.id;
    clip.content_type = row.content_type;
    clip.text_preview = row.text_preview;
    clip.is_favorite = row.is_favorite;
    clip.is_locked = row.is_locked;
    clip.created_at = row.created_at;
    clip.byte_size = static_cast<std::int64_t>(
        row.raw_data.size() + (row.rich_text_html ? row.rich_text_html->size() : 0));
    if (row.is_locked) {
        clip.text_preview = std::string(store::locked_clip_placeholder(row.content_type));
    } else if (row.content_type == store::kContentTypeImage) {
        Result<DetailImage> image = detail_image(row.raw_data);
        if (!image)
            return failed(image.error());
        clip.image_data_url = std::move(image->data_url);
        clip.image_width = image->width;
        clip.image_height = image->height;
    } else {
        clip.full_text = utf8_lossy(as_text(row.raw_data));
    }
    return DetailResponse{std::move(clip)};
}

}  // namespace tavrinel::sync_server
