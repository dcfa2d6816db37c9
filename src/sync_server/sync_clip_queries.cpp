// Phone queries on the table `clips`: locked clips keep their placeholder preview and give no
// text or image; full texts in the list stop at 32000 bytes. A search is the LIKE of the
// trimmed text over the previews of unlocked rows, narrowed by the trigram index when it helps.
// Large values are not selected: the list takes a text only when it is sent and an image only
// when its thumbnail is not kept; the detail reads its value through a blob reader once the
// budget holds room for it.
#include "sync_server/sync_clip_queries.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "common/image_codec.h"
#include "common/json/writer.h"
#include "common/utf8.h"
#include "store/blob_text_pieces.h"
#include "store/clip_database.h"
#include "store/clip_records.h"
#include "store/clip_row.h"
#include "store/preview_search.h"
#include "sync_server/sync_images.h"
#include "sync_server/sync_message_writer.h"

namespace tavrinel::sync_server {
namespace {

constexpr std::size_t kListFullTextBytes = 32000;
// Enough of an image's start for its header (JPEG's frame marker may follow large segments).
constexpr std::size_t kHeaderPrefixBytes = std::size_t{256} * 1024;
// Pieces in which large values are scanned.
constexpr std::size_t kScanChunkBytes = std::size_t{1} << 20;
// The positions of raw_data and rich_text_html in the queries as the protocol gives them, for
// the texts of their read errors.
constexpr int kListRawDataIndex = 6;
constexpr int kDetailRawDataIndex = 3;
constexpr int kDetailRichTextHtmlIndex = 4;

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

// Fails as a strict read of `column` as a BLOB would (`index` its place in the query).
Status require_blob(const store::sqlite::Statement& row, std::string_view type_column,
                    std::string_view column, int index) {
    TAVRINEL_TRY(const std::string name, row.read_text(type_column));
    const int type = store::sqlite::storage_class_from_typeof(name);
    if (type != SQLITE_BLOB)
        return store::sqlite::storage_class_error(column, index, type, SQLITE_BLOB);
    return ok_status();
}

Result<std::vector<std::uint8_t>> read_whole(const store::sqlite::BlobReader& value) {
    std::vector<std::uint8_t> bytes(value.size());
    TAVRINEL_CHECK(value.read(0, bytes));
    return bytes;
}

// The image's header from the start of its bytes; none when that start does not tell it.
std::optional<ImageHeader> header_from_start(const store::sqlite::BlobReader& raw) {
    std::vector<std::uint8_t> start(std::min(raw.size(), kHeaderPrefixBytes));
    if (!raw.read(0, start))
        return std::nullopt;
    Result<ImageHeader> header = read_image_header(start);
    if (!header)
        return std::nullopt;
    return *header;
}

// The header that sizes the decoding of `raw`: the one its start tells, else the largest
// picture that is decoded; a value too short to be read in part has no picture to decode.
ImageHeader working_header(const store::sqlite::BlobReader& raw) {
    if (std::optional<ImageHeader> header = header_from_start(raw))
        return *header;
    if (raw.size() <= kHeaderPrefixBytes)
        return ImageHeader{};
    return ImageHeader{ImageFormat::kUnknown, 10'000, 10'000};
}

// A list thumbnail from the stored image, decoded within the budget.
Result<ThumbnailCache::Thumbnail> make_thumbnail(store::sqlite::Connection& db, std::int64_t id,
                                                 PhoneWorkBudget& budget) {
    TAVRINEL_TRY(const store::sqlite::BlobReader raw,
                 store::sqlite::BlobReader::open(db, "clips", "raw_data", id));
    PhoneWorkBudget::Grant held =
        budget.acquire(raw.size() + decode_working_bytes(working_header(raw)));
    TAVRINEL_TRY(const std::vector<std::uint8_t> bytes, read_whole(raw));
    return thumbnail_data_url(bytes);
}

// One row of the page query (the columns of kListColumns).
Result<SyncClipSummary> map_sync_clip_row(store::sqlite::Connection& db,
                                          const store::sqlite::Statement& row, PhoneWork& work) {
    SyncClipSummary clip;
    TAVRINEL_TRY(clip.id, row.read_int64("id"));
    TAVRINEL_TRY(clip.content_type, row.read_text("content_type"));
    TAVRINEL_TRY(clip.text_preview, row.read_text("text_preview"));
    TAVRINEL_TRY(clip.is_favorite, store::read_flag(row, "is_favorite"));
    TAVRINEL_TRY(clip.is_locked, store::read_flag(row, "is_locked"));
    TAVRINEL_TRY(clip.created_at, row.read_text("created_at"));
    TAVRINEL_CHECK(require_blob(row, "raw_data_type", "raw_data", kListRawDataIndex));
    if (clip.is_locked) {
        clip.text_preview = std::string(store::locked_clip_placeholder(clip.content_type));
    } else if (clip.content_type == store::kContentTypeImage) {
        TAVRINEL_TRY(const std::string hash, row.read_text("content_hash"));
        TAVRINEL_TRY(const std::int64_t size, row.read_int64("raw_data_size"));
        auto make = [&] { return make_thumbnail(db, clip.id, work.budget); };
        if (hash.empty()) {
            TAVRINEL_TRY(clip.thumbnail_data_url, make());
        } else {
            TAVRINEL_TRY(clip.thumbnail_data_url,
                         work.thumbnails.get_or_make(hash + ":" + std::to_string(size), make));
        }
    } else {
        TAVRINEL_TRY(const std::int64_t size, row.read_int64("raw_data_size"));
        if (static_cast<std::uint64_t>(size) <= kListFullTextBytes) {
            TAVRINEL_TRY(const std::vector<std::uint8_t> raw, row.read_blob("raw_data"));
            clip.full_text = utf8_lossy(as_text(raw));
        }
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

// The page query's columns: those the protocol lists, with raw_data selected only where it is
// sent (a text within the list's bound) and the content hash where it names a thumbnail.
constexpr std::string_view kListColumns =
    "SELECT id, content_type, text_preview, is_favorite, is_locked, created_at, "
    "typeof(raw_data) AS raw_data_type, length(raw_data) AS raw_data_size, "
    "CASE WHEN is_locked = 0 AND content_type <> 'image' AND length(raw_data) <= 32000 "
    "THEN raw_data END AS raw_data, "
    "CASE WHEN is_locked = 0 AND content_type = 'image' THEN content_hash END AS content_hash "
    "FROM clips ";

Result<ClipsResponse> query_clips(const std::filesystem::path& db_path, const RequestClips& request,
                                  PhoneWork& work) {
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
    std::string sql(kListColumns);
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
        TAVRINEL_TRY(SyncClipSummary clip, map_sync_clip_row(db, page, work));
        response.clips.push_back(std::move(clip));
    }
    return response;
}

// The detail row's columns as the protocol lists them, the two values that can be large
// replaced by their storage classes (and raw_data's size); they are read by blob readers.
constexpr std::string_view kDetailSelect =
    "SELECT id, content_type, text_preview, typeof(raw_data) AS raw_data_type, "
    "length(raw_data) AS raw_data_size, typeof(rich_text_html) AS rich_text_html_type, "
    "is_favorite, is_locked, created_at FROM clips WHERE id = ?1";

struct DetailRow {
    SyncClipDetail clip;  // the small fields
    std::uint64_t raw_size = 0;
};

// Checks the value as UTF-8 text, failing as the strict text read of `column` does.
Status check_text_value(const store::sqlite::BlobReader& value, std::string_view column) {
    return store::for_each_text_piece(
        value, kScanChunkBytes, [&](std::string_view piece, std::size_t offset) -> Status {
            Status checked = check_utf8(piece, offset);
            if (!checked) {
                return fail("Column " + std::string(column) +
                            " holds text that is not UTF-8: " + checked.error());
            }
            return ok_status();
        });
}

Result<std::optional<DetailRow>> read_sync_clip_detail_row(store::sqlite::Connection& db,
                                                           std::int64_t id) {
    TAVRINEL_TRY(store::sqlite::Statement query, db.prepare(kDetailSelect));
    TAVRINEL_CHECK(query.bind_int64(1, id));
    TAVRINEL_TRY(bool has_row, query.step());
    if (!has_row)
        return std::optional<DetailRow>();
    DetailRow row;
    SyncClipDetail& clip = row.clip;
    TAVRINEL_TRY(clip.id, query.read_int64("id"));
    TAVRINEL_TRY(clip.content_type, query.read_text("content_type"));
    TAVRINEL_TRY(clip.text_preview, query.read_text("text_preview"));
    TAVRINEL_CHECK(require_blob(query, "raw_data_type", "raw_data", kDetailRawDataIndex));
    TAVRINEL_TRY(const std::int64_t raw_size, query.read_int64("raw_data_size"));
    row.raw_size = static_cast<std::uint64_t>(raw_size);
    TAVRINEL_TRY(const std::string html_type, query.read_text("rich_text_html_type"));
    const int html_class = store::sqlite::storage_class_from_typeof(html_type);
    std::uint64_t html_size = 0;
    if (html_class != SQLITE_NULL) {
        if (html_class != SQLITE_TEXT) {
            return store::sqlite::storage_class_error("rich_text_html", kDetailRichTextHtmlIndex,
                                                      html_class, SQLITE_TEXT);
        }
        TAVRINEL_TRY(const store::sqlite::BlobReader html,
                     store::sqlite::BlobReader::open(db, "clips", "rich_text_html", clip.id));
        TAVRINEL_CHECK(check_text_value(html, "rich_text_html"));
        html_size = html.size();
    }
    TAVRINEL_TRY(clip.is_favorite, store::read_flag(query, "is_favorite"));
    TAVRINEL_TRY(clip.is_locked, store::read_flag(query, "is_locked"));
    TAVRINEL_TRY(clip.created_at, query.read_text("created_at"));
    clip.byte_size = static_cast<std::int64_t>(row.raw_size + html_size);
    return std::optional<DetailRow>(std::move(row));
}

// What a text of stored bytes becomes in a reply: whether it is UTF-8 as it stands, the
// length of its lossy UTF-8 form and the length of that form as a JSON string.
struct TextLengths {
    bool valid = true;
    std::size_t lossy = 0;
    std::size_t json = 2;
};

Result<TextLengths> measure_text(const store::sqlite::BlobReader& value) {
    TextLengths lengths;
    TAVRINEL_CHECK(store::for_each_text_piece(
        value, kScanChunkBytes, [&](std::string_view piece, std::size_t) {
            if (is_valid_utf8(piece)) {
                lengths.lossy += piece.size();
                lengths.json += json::json_string_length(piece) - 2;
            } else {
                lengths.valid = false;
                const std::string lossy = utf8_lossy(piece);
                lengths.lossy += lossy.size();
                lengths.json += json::json_string_length(lossy) - 2;
            }
            return ok_status();
        }));
    return lengths;
}

// The length of the reply that carries `clip`, whose one large field is still empty, once
// that field holds a value whose JSON string is `value_json` bytes long.
std::size_t reply_length(const SyncClipDetail& clip, std::size_t value_json) {
    return write_sync_message(DetailResponse{clip}).size() - 2 + value_json;
}

Result<HeldDetail> load_detail(const std::filesystem::path& db_path, std::int64_t id,
                               PhoneWork& work, bool& found) {
    TAVRINEL_TRY(store::sqlite::Connection db, open_reader(db_path));
    TAVRINEL_TRY(std::optional<DetailRow> row, read_sync_clip_detail_row(db, id));
    found = row.has_value();
    if (!row)
        return HeldDetail{};
    HeldDetail held;
    SyncClipDetail& clip = held.response.clip;
    clip = std::move(row->clip);
    if (clip.is_locked) {
        clip.text_preview = std::string(store::locked_clip_placeholder(clip.content_type));
        held.reply_length = write_sync_message(held.response).size();
        return held;
    }
    TAVRINEL_TRY(const store::sqlite::BlobReader raw,
                 store::sqlite::BlobReader::open(db, "clips", "raw_data", clip.id));
    if (clip.content_type == store::kContentTypeImage) {
        const ImageHeader header = working_header(raw);
        held.held =
            work.budget.acquire(raw.size() + detail_image_working_bytes(header, raw.size()));
        TAVRINEL_TRY(DetailImage image, [&]() -> Result<DetailImage> {
            TAVRINEL_TRY(const std::vector<std::uint8_t> bytes, read_whole(raw));
            return detail_image(bytes);
        }());
        clip.image_width = image.width;
        clip.image_height = image.height;
        clip.image_data_url = "";
        held.reply_length = reply_length(clip, json::json_string_length(image.data_url));
        clip.image_data_url = std::move(image.data_url);
        return held;
    }
    TAVRINEL_TRY(const TextLengths lengths, measure_text(raw));
    clip.full_text = "";
    held.reply_length = reply_length(clip, lengths.json);
    held.held =
        work.budget.acquire(raw.size() + (lengths.valid ? 0 : lengths.lossy) + held.reply_length);
    std::string text(raw.size(), '\0');
    TAVRINEL_CHECK(
        raw.read(0, std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size())));
    clip.full_text = lengths.valid ? std::move(text) : utf8_lossy(text);
    return held;
}

}  // namespace

Result<ClipsResponse> query_sync_clips(const std::filesystem::path& db_path,
                                       const RequestClips& request, PhoneWork& work) {
    Result<ClipsResponse> response = query_clips(db_path, request, work);
    if (!response)
        return fail("Failed to query clips: " + response.error());
    return response;
}

std::size_t clips_reply_bound(const ClipsResponse& page) {
    // Each byte of a JSON string takes at most six bytes in the text.
    std::size_t bound = 256;
    for (const SyncClipSummary& clip : page.clips) {
        bound += 256 +
                 6 * (clip.content_type.size() + clip.text_preview.size() + clip.created_at.size());
        if (clip.thumbnail_data_url)
            bound += 6 * clip.thumbnail_data_url->size();
        if (clip.full_text)
            bound += 6 * clip.full_text->size();
    }
    return bound;
}

Result<HeldDetail> load_sync_clip_detail(const std::filesystem::path& db_path, std::int64_t id,
                                         PhoneWork& work) {
    bool found = true;
    Result<HeldDetail> detail = load_detail(db_path, id, work, found);
    if (!detail)
        return fail("Failed to load clip: " + detail.error());
    if (!found)
        return fail("Clip not found.");
    return detail;
}

}  // namespace tavrinel::sync_server
