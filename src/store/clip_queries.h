// The desktop's read paths of the clip store: the history list with search and date filter,
// one clip's detail, the count, and loading a whole clip by id.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.h"
#include "store/clip_list_item.h"
#include "store/clip_records.h"
#include "store/sqlite_db.h"

namespace tavrinel::store {

inline constexpr std::uint64_t kMaxListLimit = 5000;

struct ListClipsOptions {
    std::optional<std::string> search;
    std::optional<std::uint64_t> limit;
    std::optional<std::string> start_date;
    std::optional<std::string> end_date;
};

// One clip for the preview panel; text, HTML and image are withheld while it is locked.
struct ClipDetail {
    std::int64_t id = 0;
    std::optional<std::string> source_id;
    std::string content_type;
    std::string text_preview;
    std::optional<std::string> full_text;
    std::optional<std::string> rich_text_html;
    std::optional<std::string> image_data_url;
    std::optional<std::uint32_t> image_width;
    std::optional<std::uint32_t> image_height;
    bool is_favorite = false;
    bool is_locked = false;
    std::string created_at;
    std::uint64_t byte_size = 0;
    std::optional<std::string> copied_from_app;
    std::optional<std::string> copied_from_app_icon;
};

// The 15 keys from "id" to "copiedFromAppIcon" in their fixed order; absent values are null.
nlohmann::ordered_json to_json(const ClipDetail& detail);

// The FTS5 MATCH text for a search: each whitespace-separated word, stripped of double quotes
// at its ends, becomes the string "word"* with inner quotes doubled, so no typed text is
// FTS5 syntax. None when no word is left.
std::optional<std::string> search_match_text(std::string_view search);

// Favorites first, then newest, then higher id. A search matches unlocked clips by preview
// (every term as a prefix) or any clip whose application name contains the trimmed search.
Result<std::vector<ClipListItem>> list_clips(const std::filesystem::path& db_path,
                                             const ListClipsOptions& options);

Result<ClipDetail> get_clip_detail(const std::filesystem::path& db_path, std::int64_t id);

Result<std::int64_t> count_clips(const std::filesystem::path& db_path);
Result<std::int64_t> count_clips(sqlite::Connection& connection);

// The whole row; fails with "Query returned no rows" for an unknown id. Does not look at the
// lock: callers that must not reveal a locked clip check is_locked themselves.
Result<StoredClip> load_clip_by_id(const std::filesystem::path& db_path, std::int64_t id);

// Reads a StoredClip from the current row of a statement that selects the twelve columns.
Result<StoredClip> read_stored_clip(const sqlite::Statement& row);

// Reads a ClipListItem from the current row of the list query (columns by name).
Result<ClipListItem> map_clip_list_row(const sqlite::Statement& row);

}  // namespace tavrinel::store
