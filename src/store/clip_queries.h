// The desktop's read paths of the clip store: the history list with search and date filter,
// one clip's detail, the count, and loading a whole clip by id.
#pragma once

#include <cstddef>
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

// How much of a clip's content a detail carries. A text of more than `text_bytes` bytes is cut
// to its first whole characters within that many; stored HTML of more than `html_bytes` bytes
// is withheld.
struct DetailBounds {
    std::size_t text_bytes;
    std::size_t html_bytes;
};

// The preview panel shows the first 15,000 UTF-16 code units of a text, at most 45,000 bytes
// of UTF-8: 64 KiB holds them with room, and texts up to it come whole, as before. HTML up to
// 4 MiB covers rich copies with inline pictures and still crosses to the page in milliseconds.
inline constexpr DetailBounds kPanelDetailBounds{std::size_t{64} * 1024,
                                                 std::size_t{4} * 1024 * 1024};
// Nothing cut: what "Load full preview" asks for.
inline constexpr DetailBounds kWholeDetail{SIZE_MAX, SIZE_MAX};
// A text over the bound is read, checked and counted in pieces of this size.
inline constexpr std::size_t kDetailScanChunkBytes = std::size_t{1024} * 1024;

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
    // Set when the bounds cut full_text or withheld rich_text_html: the whole text's length
    // in UTF-16 code units, the unit in which the page measures it.
    std::optional<std::uint64_t> full_text_length;
};

// The 15 keys from "id" to "copiedFromAppIcon" in their fixed order; absent values are null.
// A cut detail has a 16th key, "fullTextLength", after them.
nlohmann::ordered_json to_json(const ClipDetail& detail);

// The FTS5 MATCH text for a search: each whitespace-separated word, stripped of double quotes
// at its ends, becomes the string "word"* with inner quotes doubled, so no typed text is
// FTS5 syntax. None when no word is left.
std::optional<std::string> search_match_text(std::string_view search);

// Favorites first, then newest, then higher id. A search matches unlocked clips by preview
// (every term as a prefix) or any clip whose application name contains the trimmed search.
Result<std::vector<ClipListItem>> list_clips(const std::filesystem::path& db_path,
                                             const ListClipsOptions& options);

// Reads only what the bounds let through: the size of the content comes from the row without
// loading it, an image's dimensions from its header (it is not decoded), and a text over the
// bound is checked as UTF-8 and counted piece by piece while its start is kept.
Result<ClipDetail> get_clip_detail(const std::filesystem::path& db_path, std::int64_t id,
                                   const DetailBounds& bounds = kPanelDetailBounds);

Result<std::int64_t> count_clips(const std::filesystem::path& db_path);
Result<std::int64_t> count_clips(sqlite::Connection& connection);

// The whole row; fails with "Query returned no rows" for an unknown id. Does not look at the
// lock: callers that must not reveal a locked clip check is_locked themselves.
Result<StoredClip> load_clip_by_id(const std::filesystem::path& db_path, std::int64_t id);

// Reads a ClipListItem from the current row of the list query (columns by name).
Result<ClipListItem> map_clip_list_row(const sqlite::Statement& row);

}  // namespace tavrinel::store
