// Reading a `clips` row: each column by its name, in the query's column order, so the first bad
// column of a row is the one reported whichever subset the query selects.
#include "store/clip_row.h"

#include <string>
#include <utility>

namespace tavrinel::store {
namespace {

// When value holds an error, field is left untouched and the error is passed on. Otherwise the
// value is moved into field.
template <class T>
Status assign(T& field, Result<T> value) {
    if (!value.ok())
        return std::move(value).take_error();
    field = std::move(value).value();
    return ok_status();
}

// Reads result column `name` into its field of `clip`.
Status read_column(const sqlite::Statement& row, std::string_view name, PreviewText preview,
                   StoredClip& clip) {
    // Names are tested one after another. A query that selects the same column twice assigns its
    // field twice, and the later read wins.
    if (name == "id")
        return assign(clip.id, row.read_int64(name));
    if (name == "source_id")
        return assign(clip.source_id, row.read_optional_text(name));
    if (name == "content_type")
        return assign(clip.content_type, row.read_text(name));
    if (name == "text_preview") {
        return assign(clip.text_preview, preview == PreviewText::kChecked
                                             ? row.read_text(name)
                                             : row.read_text_bytes(name));
    }
    if (name == "raw_data")
        return assign(clip.raw_data, row.read_blob(name));
    if (name == "rich_text_html")
        return assign(clip.rich_text_html, row.read_optional_text(name));
    if (name == "is_favorite")
        return assign(clip.is_favorite, read_flag(row, name));
    if (name == "is_locked")
        return assign(clip.is_locked, read_flag(row, name));
    if (name == "created_at")
        return assign(clip.created_at, row.read_text(name));
    if (name == "content_hash")
        return assign(clip.content_hash, row.read_text(name));
    // These two fields are set directly rather than through assign, because their read has no
    // error to pass on.
    if (name == "copied_from_app") {
        clip.copied_from_app = row.read_text_or_none(name);
        return ok_status();
    }
    if (name == "copied_from_app_icon") {
        clip.copied_from_app_icon = row.read_text_or_none(name);
        return ok_status();
    }
    // Reached by any selected column, such as an alias or an expression, whose name matches none
    // of those above. The whole row then fails.
    return fail("No clip field for result column " + std::string(name));
}

}  // namespace

Result<bool> read_flag(const sqlite::Statement& row, std::string_view name) {
    TAVRINEL_TRY(const std::int64_t value, row.read_int64(name));
    // Any nonzero value, such as 2 or -1, reads as true.
    return value != 0;
}

Result<StoredClip> read_stored_clip(const sqlite::Statement& row, PreviewText preview) {
    StoredClip clip;
    const int count = row.column_count();
    // Stops at the first failing column. Fields already set by earlier columns are discarded along
    // with clip.
    for (int index = 0; index < count; ++index)
        TAVRINEL_CHECK(read_column(row, row.column_name(index), preview, clip));
    return clip;
}

// id and the two flags are copied, but the three strings are moved. clip's content_type,
// text_preview and created_at are left moved-from and should not be relied on afterwards.
ClipSummary take_summary(StoredClip& clip) {
    ClipSummary summary;
    summary.id = clip.id;
    summary.content_type = std::move(clip.content_type);
    summary.text_preview = std::move(clip.text_preview);
    summary.is_favorite = clip.is_favorite;
    summary.is_locked = clip.is_locked;
    summary.created_at = std::move(clip.created_at);
    return summary;
}

}  // namespace tavrinel::store
