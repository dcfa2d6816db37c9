// List, detail, count and load-by-id. Every call opens its own connection and reads rows
// strictly: one bad row fails the whole answer, never a partial list.
#include "store/clip_queries.h"

#include <algorithm>

#include "common/image_codec.h"
#include "common/utf8.h"
#include "store/clip_database.h"
#include "store/clip_search.h"
#include "store/html_fragment.h"

namespace tavrinel::store {
namespace {

constexpr std::string_view kUnfilteredListSelect = R"sql(
        SELECT id, content_type, text_preview, is_favorite, is_locked, created_at,
               copied_from_app, copied_from_app_icon
        FROM clips
        WHERE 1=1)sql";

// A value bound to the list query, in the order its placeholder appears.
struct ListParameter {
    std::optional<std::string> text;
    std::int64_t integer = 0;
};

nlohmann::ordered_json optional_json(const std::optional<std::string>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

template <class T>
nlohmann::ordered_json optional_json(const std::optional<T>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

Result<bool> read_flag(const sqlite::Statement& row, std::string_view name) {
    TAVRINEL_TRY(const std::int64_t value, row.read_int64(name));
    return value != 0;
}

}  // namespace

nlohmann::ordered_json to_json(const ClipDetail& detail) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["id"] = detail.id;
    json["sourceId"] = optional_json(detail.source_id);
    json["contentType"] = detail.content_type;
    json["textPreview"] = detail.text_preview;
    json["fullText"] = optional_json(detail.full_text);
    json["richTextHtml"] = optional_json(detail.rich_text_html);
    json["imageDataUrl"] = optional_json(detail.image_data_url);
    json["imageWidth"] = optional_json(detail.image_width);
    json["imageHeight"] = optional_json(detail.image_height);
    json["isFavorite"] = detail.is_favorite;
    json["isLocked"] = detail.is_locked;
    json["createdAt"] = detail.created_at;
    json["byteSize"] = detail.byte_size;
    json["copiedFromApp"] = optional_json(detail.copied_from_app);
    json["copiedFromAppIcon"] = optional_json(detail.copied_from_app_icon);
    return json;
}

std::optional<std::string> search_match_text(std::string_view search) {
    std::string match;
    for (std::string_view word : split_at_unicode_whitespace(trim_unicode_whitespace(search))) {
        while (!word.empty() && word.front() == '"')
            word.remove_prefix(1);
        while (!word.empty() && word.back() == '"')
            word.remove_suffix(1);
        if (word.empty())
            continue;
        if (!match.empty())
            match.push_back(' ');
        match.push_back('"');
        for (char c : word) {
            if (c == '"')
                match.push_back('"');
            match.push_back(c);
        }
        match += "\"*";
    }
    if (match.empty())
        return std::nullopt;
    return match;
}

Result<ClipListItem> map_clip_list_row(const sqlite::Statement& row) {
    ClipListItem item;
    TAVRINEL_TRY(item.content_type, row.read_text("content_type"));
    TAVRINEL_TRY(item.is_locked, read_flag(row, "is_locked"));
    TAVRINEL_TRY(item.id, row.read_int64("id"));
    if (item.is_locked) {
        item.text_preview = std::string(locked_clip_placeholder(item.content_type));
    } else {
        TAVRINEL_TRY(item.text_preview, row.read_text("text_preview"));
    }
    TAVRINEL_TRY(item.is_favorite, read_flag(row, "is_favorite"));
    TAVRINEL_TRY(item.created_at, row.read_text("created_at"));
    item.copied_from_app = row.read_text_or_none("copied_from_app");
    item.copied_from_app_icon = row.read_text_or_none("copied_from_app_icon");
    return item;
}

Result<std::vector<ClipListItem>> list_clips(const std::filesystem::path& db_path,
                                             const ListClipsOptions& options) {
    std::optional<std::int64_t> limit;
    if (options.limit) {
        limit =
            static_cast<std::int64_t>(std::clamp<std::uint64_t>(*options.limit, 1, kMaxListLimit));
    }
    TAVRINEL_TRY(sqlite::Connection connection, open_clip_database(db_path));

    std::vector<ListParameter> parameters;
    std::string sql;
    std::optional<std::string> match;
    std::string_view trimmed;
    if (options.search) {
        trimmed = trim_unicode_whitespace(*options.search);
        if (!trimmed.empty())
            match = search_match_text(trimmed);
    }
    if (match) {
        const std::string pattern = "%" + std::string(trimmed) + "%";
        TAVRINEL_TRY(const SearchPlan plan, choose_search_plan(connection, *match, pattern, limit));
        sql = search_select(plan);
        parameters.push_back({std::move(match)});
        parameters.push_back({pattern});
    } else {
        sql = kUnfilteredListSelect;
    }
    if (options.start_date && !options.start_date->empty()) {
        sql += " AND datetime(created_at) >= datetime(?)";
        parameters.push_back({options.start_date});
    }
    if (options.end_date && !options.end_date->empty()) {
        sql += " AND datetime(created_at) <= datetime(?)";
        parameters.push_back({options.end_date});
    }
    sql += options.search ? " ORDER BY clips.is_favorite DESC, clips.created_at DESC, clips.id DESC"
                          : " ORDER BY is_favorite DESC, created_at DESC, id DESC";
    if (limit) {
        sql += " LIMIT ?";
        parameters.push_back({std::nullopt, *limit});
    }

    TAVRINEL_TRY(sqlite::Statement statement, connection.prepare(sql));
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        if (parameters[i].text) {
            TAVRINEL_CHECK(statement.bind_text(index, *parameters[i].text));
        } else {
            TAVRINEL_CHECK(statement.bind_int64(index, parameters[i].integer));
        }
    }
    std::vector<ClipListItem> items;
    while (true) {
        TAVRINEL_TRY(const bool row, statement.step());
        if (!row)
            break;
        TAVRINEL_TRY(ClipListItem item, map_clip_list_row(statement));
        items.push_back(std::move(item));
    }
    return items;
}

Result<StoredClip> read_stored_clip(const sqlite::Statement& row) {
    StoredClip clip;
    TAVRINEL_TRY(clip.id, row.read_int64("id"));
    TAVRINEL_TRY(clip.source_id, row.read_optional_text("source_id"));
    TAVRINEL_TRY(clip.content_type, row.read_text("content_type"));
    TAVRINEL_TRY(clip.text_preview, row.read_text("text_preview"));
    TAVRINEL_TRY(clip.raw_data, row.read_blob("raw_data"));
    TAVRINEL_TRY(clip.rich_text_html, row.read_optional_text("rich_text_html"));
    TAVRINEL_TRY(clip.is_favorite, read_flag(row, "is_favorite"));
    TAVRINEL_TRY(clip.is_locked, read_flag(row, "is_locked"));
    TAVRINEL_TRY(clip.created_at, row.read_text("created_at"));
    TAVRINEL_TRY(clip.content_hash, row.read_text("content_hash"));
    clip.copied_from_app = row.read_text_or_none("copied_from_app");
    clip.copied_from_app_icon = row.read_text_or_none("copied_from_app_icon");
    return clip;
}

Result<StoredClip> load_clip_by_id(const std::filesystem::path& db_path, std::int64_t id) {
    TAVRINEL_TRY(sqlite::Connection connection, open_clip_database(db_path));
    TAVRINEL_TRY(sqlite::Statement select,
                 connection.prepare("SELECT id, source_id, content_type, text_preview, raw_data, "
                                    "rich_text_html, is_favorite, is_locked, created_at, "
                                    "content_hash, copied_from_app, copied_from_app_icon "
                                    "FROM clips WHERE id = ?1"));
    TAVRINEL_CHECK(select.bind_int64(1, id));
    TAVRINEL_TRY(const bool found, select.step());
    if (!found)
        return fail("Query returned no rows");
    return read_stored_clip(select);
}

Result<ClipDetail> get_clip_detail(const std::filesystem::path& db_path, std::int64_t id) {
    TAVRINEL_TRY(StoredClip clip, load_clip_by_id(db_path, id));
    ClipDetail detail;
    detail.id = clip.id;
    detail.source_id = std::move(clip.source_id);
    detail.text_preview = clip.is_locked ? std::string(locked_clip_placeholder(clip.content_type))
                                         : std::move(clip.text_preview);
    detail.is_favorite = clip.is_favorite;
    detail.is_locked = clip.is_locked;
    detail.created_at = std::move(clip.created_at);
    detail.copied_from_app = std::move(clip.copied_from_app);
    detail.copied_from_app_icon = std::move(clip.copied_from_app_icon);

    if (!clip.is_locked && clip.content_type == kContentTypeImage) {
        // Decoded only for its dimensions; the stored bytes travel unchanged.
        TAVRINEL_TRY(const DecodedImage image, decode_image(clip.raw_data));
        detail.image_width = image.width;
        detail.image_height = image.height;
        detail.image_data_url = png_data_url(clip.raw_data);
        detail.byte_size = clip.raw_data.size();
    } else {
        detail.byte_size =
            clip.raw_data.size() + (clip.rich_text_html ? clip.rich_text_html->size() : 0);
        if (!clip.is_locked) {
            TAVRINEL_TRY(detail.full_text, utf8_text_from_bytes(clip.raw_data));
            if (clip.rich_text_html) {
                detail.rich_text_html = extract_html_fragment(*clip.rich_text_html);
            }
        }
    }
    detail.content_type = std::move(clip.content_type);
    return detail;
}

Result<std::int64_t> count_clips(sqlite::Connection& connection) {
    TAVRINEL_TRY(sqlite::Statement count, connection.prepare("SELECT COUNT(*) FROM clips"));
    TAVRINEL_TRY(const bool row, count.step());
    if (!row)
        return fail("Query returned no rows");
    return count.read_int64("COUNT(*)");
}

Result<std::int64_t> count_clips(const std::filesystem::path& db_path) {
    TAVRINEL_TRY(sqlite::Connection connection, open_clip_database(db_path));
    return count_clips(connection);
}

}  // namespace tavrinel::store
