// List, detail, count and load-by-id. Every call opens its own connection and reads rows
// strictly: one bad row fails the whole answer, never a partial list.
#include "store/clip_queries.h"

#include <algorithm>
#include <span>

#include "common/image_codec.h"
#include "common/utf8.h"
#include "store/blob_text_pieces.h"
#include "store/clip_database.h"
#include "store/clip_row.h"
#include "store/clip_search.h"
#include "store/html_fragment.h"

namespace tavrinel::store {
namespace {

// WHERE 1=1 lets each date filter below append " AND ..." without checking whether a condition
// came before it.
constexpr std::string_view kUnfilteredListSelect = R"sql(
        SELECT id, content_type, text_preview, is_favorite, is_locked, created_at,
               copied_from_app, copied_from_app_icon
        FROM clips
        WHERE 1=1)sql";

// A value bound to the list query, in the order its placeholder appears.
struct ListParameter {
    // Set for a text value. When it is empty, `integer` is bound instead, as for the LIMIT.
    std::optional<std::string> text;
    std::int64_t integer = 0;
};

nlohmann::ordered_json optional_json(const std::optional<std::string>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

// Serves the optional numbers such as image_width. For strings, the non-template overload above
// wins overload resolution.
template <class T>
nlohmann::ordered_json optional_json(const std::optional<T>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

// The columns of load_clip_by_id in the same places, with the two values that can be large
// replaced by their storage classes; their contents are read through blob readers.
constexpr std::string_view kDetailSelect =
    "SELECT id, source_id, content_type, text_preview, typeof(raw_data) AS raw_data_type, "
    "typeof(rich_text_html) AS rich_text_html_type, is_favorite, is_locked, created_at, "
    "content_hash, copied_from_app, copied_from_app_icon FROM clips WHERE id = ?1";
// Positions of these columns in kDetailSelect, used only in the storage-class error messages.
constexpr int kRawDataIndex = 4;
constexpr int kRichTextHtmlIndex = 5;

// Turns the typeof() name held in a column into a storage class, which the callers compare with
// SQLITE_BLOB, SQLITE_TEXT and SQLITE_NULL.
Result<int> read_storage_class(const sqlite::Statement& row, std::string_view type_column) {
    TAVRINEL_TRY(const std::string name, row.read_text(type_column));
    return sqlite::storage_class_from_typeof(name);
}

// Reads the whole value into a buffer of exactly its size in one call. It is used only for images,
// whose bytes are sent whole.
Result<std::vector<std::uint8_t>> read_whole(const sqlite::BlobReader& value) {
    std::vector<std::uint8_t> bytes(value.size());
    TAVRINEL_CHECK(value.read(0, bytes));
    return bytes;
}

struct TextStart {
    std::string text;            // the first whole characters within the bound
    std::uint64_t utf16_length;  // of the whole text
};

// Checks and counts the whole value in pieces, keeping its start. Precondition: the value is
// longer than `bound`.
Result<TextStart> read_text_start(const sqlite::BlobReader& value, std::size_t bound) {
    TextStart start{{}, 0};
    bool start_done = false;
    // Called for each piece in order. Every piece is checked as UTF-8, with its offset passed
    // along, and counted in UTF-16 units, even after the start is complete.
    const auto take_piece = [&](std::string_view piece, std::size_t piece_offset) -> Status {
        TAVRINEL_CHECK(check_utf8(piece, piece_offset));
        start.utf16_length += utf16_length(piece);
        if (!start_done) {
            // This cannot underflow: at most `room` bytes are ever appended, so the text never
            // grows past `bound`.
            const std::size_t room = bound - start.text.size();
            std::size_t take = std::min(room, piece.size());
            // Backs off to a character boundary. With room 5 and the piece "abcd€" (€ occupies
            // bytes 4 to 6), take is min(5, 7) = 5, byte 5 is not a boundary, so take becomes 4
            // and the start is "abcd".
            while (take > 0 && !is_utf8_char_boundary(piece, take))
                --take;
            start.text.append(piece.substr(0, take));
            // A piece that fits whole leaves the start open. A piece that exactly fills the room
            // leaves room 0 for the next piece, which then ends it by taking nothing.
            start_done = take < piece.size();
        }
        return ok_status();
    };
    TAVRINEL_CHECK(for_each_text_piece(value, kDetailScanChunkBytes, take_piece));
    return start;
}

// The text and HTML of an unlocked text or link clip, within the bounds.
Status read_text_content(sqlite::Connection& connection, std::int64_t id,
                         const sqlite::BlobReader& raw, std::optional<std::size_t> html_size,
                         const DetailBounds& bounds, ClipDetail& detail) {
    // Records that full_text_length was already set by the scan.
    bool cut = false;
    // A text within the bound is read whole and checked once. No length is set here, so an uncut
    // text with its HTML sent has no fullTextLength.
    if (raw.size() <= bounds.text_bytes) {
        std::string text(raw.size(), '\0');
        TAVRINEL_CHECK(
            raw.read(0, std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size())));
        TAVRINEL_CHECK(check_utf8(text));
        detail.full_text = std::move(text);
    } else {
        // Here the text is over the bound, which is the precondition of read_text_start.
        TAVRINEL_TRY(TextStart start, read_text_start(raw, bounds.text_bytes));
        detail.full_text = std::move(start.text);
        detail.full_text_length = start.utf16_length;
        cut = true;
    }
    // A NULL rich_text_html leaves the detail with the text alone and no length.
    if (!html_size)
        return ok_status();
    // Withheld HTML also counts as a cut, so the length is set even for a whole text. With a
    // 10-byte ASCII text and 5 MiB of HTML under the panel bounds, the detail carries the whole
    // text, no HTML and fullTextLength 10.
    if (*html_size > bounds.html_bytes) {
        if (!cut)
            detail.full_text_length = utf16_length(*detail.full_text);
        return ok_status();
    }
    // The HTML is loaded by a second statement only now that its size is known to be within the
    // bound. It runs inside the caller's snapshot, so it sees the same row.
    TAVRINEL_TRY(sqlite::Statement select,
                 connection.prepare("SELECT rich_text_html FROM clips WHERE id = ?1"));
    TAVRINEL_CHECK(select.bind_int64(1, id));
    TAVRINEL_TRY(const bool found, select.step());
    if (!found)
        return fail("Query returned no rows");
    TAVRINEL_TRY(const std::optional<std::string> html,
                 select.read_optional_text("rich_text_html"));
    if (html)
        detail.rich_text_html = extract_html_fragment(*html);
    return ok_status();
}

// The detail from the current row of kDetailSelect.
Result<ClipDetail> read_detail_row(sqlite::Connection& connection, const sqlite::Statement& row,
                                   const DetailBounds& bounds) {
    ClipDetail detail;
    TAVRINEL_TRY(detail.id, row.read_int64("id"));
    TAVRINEL_TRY(detail.source_id, row.read_optional_text("source_id"));
    TAVRINEL_TRY(detail.content_type, row.read_text("content_type"));
    TAVRINEL_TRY(std::string preview, row.read_text("text_preview"));
    // Storage classes are checked through typeof() before any blob reader is opened, so a wrong
    // type fails with a storage-class error naming the column.
    TAVRINEL_TRY(const int raw_class, read_storage_class(row, "raw_data_type"));
    if (raw_class != SQLITE_BLOB)
        return sqlite::storage_class_error("raw_data", kRawDataIndex, raw_class, SQLITE_BLOB);
    TAVRINEL_TRY(const int html_class, read_storage_class(row, "rich_text_html_type"));
    // rich_text_html may be NULL (no HTML) or TEXT. Any other class fails the whole detail.
    if (html_class != SQLITE_TEXT && html_class != SQLITE_NULL) {
        return sqlite::storage_class_error("rich_text_html", kRichTextHtmlIndex, html_class,
                                           SQLITE_TEXT);
    }
    TAVRINEL_TRY(detail.is_favorite, read_flag(row, "is_favorite"));
    TAVRINEL_TRY(detail.is_locked, read_flag(row, "is_locked"));
    TAVRINEL_TRY(detail.created_at, row.read_text("created_at"));
    // Read only so that a row whose hash is not text fails here too; the value is not kept.
    TAVRINEL_TRY(const std::string hash, row.read_text("content_hash"));
    (void)hash;
    // No TAVRINEL_TRY here: these two columns give a value or none, never an error.
    detail.copied_from_app = row.read_text_or_none("copied_from_app");
    detail.copied_from_app_icon = row.read_text_or_none("copied_from_app_icon");
    // The stored preview was read above even for a locked clip, so a non-text preview still fails
    // the row before the placeholder replaces it.
    detail.text_preview = detail.is_locked
                              ? std::string(locked_clip_placeholder(detail.content_type))
                              : std::move(preview);

    // The reader reports the size of raw_data without loading it. It is opened for locked clips
    // too, so that byte_size can still be given.
    TAVRINEL_TRY(const sqlite::BlobReader raw,
                 sqlite::BlobReader::open(connection, "clips", "raw_data", detail.id));
    // A locked image skips this branch. It falls through to report its size, and no image, text or
    // HTML is sent.
    if (!detail.is_locked && detail.content_type == kContentTypeImage) {
        // The stored bytes travel unchanged; only the header is read for the dimensions.
        TAVRINEL_TRY(const std::vector<std::uint8_t> bytes, read_whole(raw));
        TAVRINEL_TRY(const ImageHeader header, read_image_header(bytes));
        detail.image_width = header.width;
        detail.image_height = header.height;
        detail.image_data_url = png_data_url(bytes);
        // An image's byte_size counts only its raw bytes; rich_text_html is not opened on this
        // path.
        detail.byte_size = bytes.size();
        return detail;
    }
    std::optional<std::size_t> html_size;
    if (html_class == SQLITE_TEXT) {
        TAVRINEL_TRY(const sqlite::BlobReader html,
                     sqlite::BlobReader::open(connection, "clips", "rich_text_html", detail.id));
        html_size = html.size();
    }
    // For text, the size is raw plus HTML, so a 100-byte text with 40 bytes of HTML gives 140.
    detail.byte_size = raw.size() + html_size.value_or(0);
    // A locked clip ends here with its size and placeholder, but no full_text or rich_text_html.
    if (!detail.is_locked) {
        TAVRINEL_CHECK(read_text_content(connection, detail.id, raw, html_size, bounds, detail));
    }
    return detail;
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
    if (detail.full_text_length)
        json["fullTextLength"] = *detail.full_text_length;
    return json;
}

// Example: the search `say "hi"` gives the words say and "hi", which become "say"* "hi"*. The word
// a"b becomes "a""b"*.
std::optional<std::string> search_match_text(std::string_view search) {
    std::string match;
    for (std::string_view word : split_at_unicode_whitespace(trim_unicode_whitespace(search))) {
        // Only quotes at the ends are stripped. A word made only of quotes becomes empty and is
        // skipped.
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
        // The trailing * is FTS5's prefix marker, so each word matches tokens that begin with it.
        match += "\"*";
    }
    // A search made only of whitespace or quotes gives none, and list_clips then runs the
    // unfiltered query.
    if (match.empty())
        return std::nullopt;
    return match;
}

Result<ClipListItem> map_clip_list_row(const sqlite::Statement& row) {
    ClipListItem item;
    // content_type and is_locked are read first because a locked row takes its preview from them.
    TAVRINEL_TRY(item.content_type, row.read_text("content_type"));
    TAVRINEL_TRY(item.is_locked, read_flag(row, "is_locked"));
    TAVRINEL_TRY(item.id, row.read_int64("id"));
    if (item.is_locked) {
        item.text_preview = std::string(locked_clip_placeholder(item.content_type));
    } else {
        // text_preview is read only for an unlocked clip, so a locked row's stored preview is
        // neither sent nor checked.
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
        // A limit of 0 becomes 1, and anything above 5000 becomes 5000. When there is no limit, no
        // LIMIT clause is added.
        limit =
            static_cast<std::int64_t>(std::clamp<std::uint64_t>(*options.limit, 1, kMaxListLimit));
    }
    TAVRINEL_TRY(sqlite::Connection connection, open_clip_database(db_path));

    std::vector<ListParameter> parameters;
    std::string sql;
    std::optional<std::string> match;
    std::string_view trimmed;
    if (options.search) {
        // A search that trims to nothing leaves match empty, so only the date filters and order
        // apply.
        trimmed = trim_unicode_whitespace(*options.search);
        if (!trimmed.empty())
            match = search_match_text(trimmed);
    }
    if (match) {
        // The LIKE pattern wraps the trimmed search in %, so "Term" gives "%Term%".
        const std::string pattern = "%" + std::string(trimmed) + "%";
        // The MATCH text and then the pattern are appended in that order, the order in which their
        // placeholders appear in search_select's text.
        TAVRINEL_TRY(const SearchPlan plan, choose_search_plan(connection, *match, pattern, limit));
        sql = search_select(plan);
        parameters.push_back({std::move(match)});
        parameters.push_back({pattern});
    } else {
        sql = kUnfilteredListSelect;
    }
    if (options.start_date && !options.start_date->empty()) {
        // datetime() normalizes both sides, so times are compared as instants in one format, not
        // as raw text. An empty date counts as absent.
        sql += " AND datetime(created_at) >= datetime(?)";
        parameters.push_back({options.start_date});
    }
    if (options.end_date && !options.end_date->empty()) {
        sql += " AND datetime(created_at) <= datetime(?)";
        parameters.push_back({options.end_date});
    }
    // The choice follows options.search, not match. A search that is only whitespace therefore
    // gets the qualified names over the plain query, where clips. still names its single table.
    sql += options.search ? " ORDER BY clips.is_favorite DESC, clips.created_at DESC, clips.id DESC"
                          : " ORDER BY is_favorite DESC, created_at DESC, id DESC";
    if (limit) {
        sql += " LIMIT ?";
        // The LIMIT is bound as an integer and comes after every text parameter.
        parameters.push_back({std::nullopt, *limit});
    }

    TAVRINEL_TRY(sqlite::Statement statement, connection.prepare(sql));
    // Placeholders are numbered from 1 in the order the parameters were appended above.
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
        // One row that fails to map ends the whole list with its error.
        TAVRINEL_TRY(ClipListItem item, map_clip_list_row(statement));
        items.push_back(std::move(item));
    }
    return items;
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
    // An unknown id gives this text; get_clip_detail uses the same text.
    if (!found)
        return fail("Query returned no rows");
    return read_stored_clip(select);
}

Result<ClipDetail> get_clip_detail(const std::filesystem::path& db_path, std::int64_t id,
                                   const DetailBounds& bounds) {
    TAVRINEL_TRY(sqlite::Connection connection, open_clip_database(db_path));
    // One snapshot for the row and the reads of its values.
    TAVRINEL_TRY(sqlite::Transaction snapshot,
                 sqlite::Transaction::begin(connection, sqlite::TransactionKind::kDeferred));
    ClipDetail detail;
    {
        // The statement lives in its own block, so it is gone before the snapshot commits.
        TAVRINEL_TRY(sqlite::Statement select, connection.prepare(kDetailSelect));
        TAVRINEL_CHECK(select.bind_int64(1, id));
        TAVRINEL_TRY(const bool found, select.step());
        if (!found)
            return fail("Query returned no rows");
        TAVRINEL_TRY(detail, read_detail_row(connection, select, bounds));
    }
    // Committing ends the read snapshot. A failure there fails the whole detail, even though every
    // value has already been read.
    TAVRINEL_CHECK(snapshot.commit());
    return detail;
}

Result<std::int64_t> count_clips(sqlite::Connection& connection) {
    TAVRINEL_TRY(sqlite::Statement count, connection.prepare("SELECT COUNT(*) FROM clips"));
    TAVRINEL_TRY(const bool row, count.step());
    if (!row)
        return fail("Query returned no rows");
    // The value is read by column name, which SQLite takes from the expression text COUNT(*).
    // COUNT(*) yields one row even on an empty table.
    return count.read_int64("COUNT(*)");
}

// Opens its own connection. The other overload serves callers that already hold one.
Result<std::int64_t> count_clips(const std::filesystem::path& db_path) {
    TAVRINEL_TRY(sqlite::Connection connection, open_clip_database(db_path));
    return count_clips(connection);
}

}  // namespace tavrinel::store
