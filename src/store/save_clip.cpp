// Saving a captured clip. Invariants: (1) at most one row is written per save; (2) an update
// never unlocks or unfavorites a row and never moves its time backwards for a dated record;
// (3) a source id is written only when no other row holds it.
#include "store/save_clip.h"

#include "common/utc_time.h"
#include "store/clip_database.h"

namespace tavrinel::store {
namespace {

// The fields of the row find_by_hash picks, which update_stored merges with the new capture.
struct StoredMatch {
    std::int64_t id = 0;
    std::optional<std::string> source_id;
    bool is_favorite = false;
    bool is_locked = false;
    std::string created_at;
    std::optional<std::string> copied_from_app;
    std::optional<std::string> copied_from_app_icon;
};

// When several rows share the hash, a favorite wins, then the newest created_at, then the highest
// id, so an update lands on the row the user cares about most.
Result<std::optional<StoredMatch>> find_by_hash(sqlite::Connection& connection,
                                                const std::string& hash) {
    TAVRINEL_TRY(
        sqlite::CachedStatement select,
        connection.prepare_cached("SELECT id, source_id, is_favorite, is_locked, created_at, "
                                  "copied_from_app, copied_from_app_icon FROM clips "
                                  "WHERE content_hash = ?1 "
                                  "ORDER BY is_favorite DESC, created_at DESC, id DESC LIMIT 1"));
    TAVRINEL_CHECK(select->bind_text(1, hash));
    TAVRINEL_TRY(const bool found, select->step());
    // No row has this hash, so the caller goes on to insert.
    if (!found)
        return std::optional<StoredMatch>();
    StoredMatch match;
    TAVRINEL_TRY(match.id, select->read_int64("id"));
    TAVRINEL_TRY(match.source_id, select->read_optional_text("source_id"));
    TAVRINEL_TRY(const std::int64_t favorite, select->read_int64("is_favorite"));
    TAVRINEL_TRY(const std::int64_t locked, select->read_int64("is_locked"));
    match.is_favorite = favorite != 0;
    match.is_locked = locked != 0;
    TAVRINEL_TRY(match.created_at, select->read_text("created_at"));
    TAVRINEL_TRY(match.copied_from_app, select->read_optional_text("copied_from_app"));
    TAVRINEL_TRY(match.copied_from_app_icon, select->read_optional_text("copied_from_app_icon"));
    return std::optional<StoredMatch>(std::move(match));
}

// Gives the id of a row whose source_id equals the given one, or none.
Result<std::optional<std::int64_t>> find_source_id_holder(sqlite::Connection& connection,
                                                          const std::string& source_id) {
    TAVRINEL_TRY(sqlite::CachedStatement select,
                 connection.prepare_cached("SELECT id FROM clips WHERE source_id = ?1"));
    TAVRINEL_CHECK(select->bind_text(1, source_id));
    TAVRINEL_TRY(const bool found, select->step());
    if (!found)
        return std::optional<std::int64_t>();
    TAVRINEL_TRY(const std::int64_t id, select->read_int64("id"));
    return std::optional<std::int64_t>(id);
}

// Reads created_at back rather than using the bound value, because an insert with no date takes
// CURRENT_TIMESTAMP inside SQLite. A missing row is an error.
Result<std::string> read_created_at(sqlite::Connection& connection, std::int64_t id) {
    TAVRINEL_TRY(sqlite::CachedStatement select,
                 connection.prepare_cached("SELECT created_at FROM clips WHERE id = ?1"));
    TAVRINEL_CHECK(select->bind_int64(1, id));
    TAVRINEL_TRY(const bool found, select->step());
    if (!found)
        return fail("Query returned no rows");
    return select->read_text("created_at");
}

// True only when a name is present and is not this program's own.
bool names_other_application(const std::optional<std::string>& name) {
    return name.has_value() && !is_this_program_name(*name);
}

// The stored value is kept whenever it exists; the fallback only fills a gap.
std::optional<std::string> first_present(const std::optional<std::string>& preferred,
                                         const std::optional<std::string>& fallback) {
    return preferred ? preferred : fallback;
}

// `clip` must outlive the statement's lease: its data is bound without a copy.
Status bind_content(sqlite::Statement& statement, const CapturedClip& clip) {
    // Both the UPDATE and the INSERT put these four columns at parameters 2 to 5, so one helper
    // serves both. The blob is bound without a copy, so the caller's clip must stay alive until
    // the lease resets.
    TAVRINEL_CHECK(statement.bind_text(2, clip.content_type));
    TAVRINEL_CHECK(statement.bind_text(3, clip.text_preview));
    TAVRINEL_CHECK(statement.bind_blob_unowned(4, clip.raw_data));
    return statement.bind_optional_text(5, clip.rich_text_html);
}

struct WrittenRow {
    std::int64_t id = 0;
    bool is_favorite = false;
    bool is_locked = false;
    std::optional<std::string> copied_from_app;
    std::optional<std::string> copied_from_app_icon;
};

Result<WrittenRow> update_stored(sqlite::Connection& connection, const CapturedClip& clip,
                                 const StoredMatch& stored, bool favorite) {
    // The stored source id is never replaced. It is only filled in when the row has none and no
    // other row holds the new id, which keeps the id unique.
    std::optional<std::string> source_id = stored.source_id;
    if (!source_id && clip.source_id) {
        TAVRINEL_TRY(const std::optional<std::int64_t> holder,
                     find_source_id_holder(connection, *clip.source_id));
        if (!holder || *holder == stored.id)
            source_id = clip.source_id;
    }

    std::string created_at;
    // With no date, the row takes the current time. With a date, it takes the later of the two
    // texts, so a dated record never moves backwards.
    if (!clip.created_at) {
        created_at = current_utc_time_text();
    } else {
        created_at = *clip.created_at > stored.created_at ? *clip.created_at : stored.created_at;
    }

    WrittenRow written;
    written.id = stored.id;
    // Favorite can be set but never cleared. The lock comes only from the stored row: an update
    // ignores clip.is_locked, so it cannot lock or unlock.
    written.is_favorite = stored.is_favorite || favorite;
    written.is_locked = stored.is_locked;
    // A name from another application replaces both the app name and the icon together. Otherwise
    // each stored field is kept, and the clip fills only the empty ones.
    if (names_other_application(clip.copied_from_app)) {
        written.copied_from_app = clip.copied_from_app;
        written.copied_from_app_icon = clip.copied_from_app_icon;
    } else {
        written.copied_from_app = first_present(stored.copied_from_app, clip.copied_from_app);
        written.copied_from_app_icon =
            first_present(stored.copied_from_app_icon, clip.copied_from_app_icon);
    }

    TAVRINEL_TRY(sqlite::CachedStatement update,
                 connection.prepare_cached("UPDATE clips SET source_id = ?1, content_type = ?2, "
                                           "text_preview = ?3, raw_data = ?4, rich_text_html = ?5, "
                                           "is_favorite = ?6, is_locked = ?7, "
                                           "created_at = COALESCE(?8, CURRENT_TIMESTAMP), "
                                           "copied_from_app = ?9, copied_from_app_icon = ?10 "
                                           "WHERE id = ?11"));
    TAVRINEL_CHECK(update->bind_optional_text(1, source_id));
    TAVRINEL_CHECK(bind_content(*update, clip));
    TAVRINEL_CHECK(update->bind_int64(6, written.is_favorite ? 1 : 0));
    TAVRINEL_CHECK(update->bind_int64(7, written.is_locked ? 1 : 0));
    // created_at is always bound as text here, so the COALESCE fallback never applies to an
    // update.
    TAVRINEL_CHECK(update->bind_text(8, created_at));
    TAVRINEL_CHECK(update->bind_optional_text(9, written.copied_from_app));
    TAVRINEL_CHECK(update->bind_optional_text(10, written.copied_from_app_icon));
    TAVRINEL_CHECK(update->bind_int64(11, stored.id));
    // content_hash is not rewritten: the row was found by this same hash.
    TAVRINEL_CHECK(update->run());
    return written;
}

Result<WrittenRow> insert_new(sqlite::Connection& connection, const CapturedClip& clip,
                              bool favorite) {
    TAVRINEL_TRY(
        sqlite::CachedStatement insert,
        connection.prepare_cached("INSERT INTO clips (source_id, content_type, text_preview, "
                                  "raw_data, rich_text_html, is_favorite, is_locked, "
                                  "created_at, content_hash, copied_from_app, "
                                  "copied_from_app_icon) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, "
                                  "COALESCE(?8, CURRENT_TIMESTAMP), ?9, ?10, ?11)"));
    TAVRINEL_CHECK(insert->bind_optional_text(1, clip.source_id));
    TAVRINEL_CHECK(bind_content(*insert, clip));
    // A new row takes its lock state from the capture.
    TAVRINEL_CHECK(insert->bind_int64(6, favorite ? 1 : 0));
    TAVRINEL_CHECK(insert->bind_int64(7, clip.is_locked ? 1 : 0));
    // An absent date binds NULL, so the row gets CURRENT_TIMESTAMP.
    TAVRINEL_CHECK(insert->bind_optional_text(8, clip.created_at));
    TAVRINEL_CHECK(insert->bind_text(9, clip.content_hash));
    TAVRINEL_CHECK(insert->bind_optional_text(10, clip.copied_from_app));
    TAVRINEL_CHECK(insert->bind_optional_text(11, clip.copied_from_app_icon));
    TAVRINEL_CHECK(insert->run());
    WrittenRow written;
    // Read right after the insert, before any other insert on this connection could change it.
    written.id = connection.last_insert_rowid();
    written.is_favorite = favorite;
    written.is_locked = clip.is_locked;
    written.copied_from_app = clip.copied_from_app;
    written.copied_from_app_icon = clip.copied_from_app_icon;
    return written;
}

}  // namespace

bool is_this_program_name(std::string_view name) {
    // ASCII lower-casing gives the same answer as full Unicode lower-casing here: no other
    // character lower-cases to one of the letters of these two names.
    std::string lower(name);
    // Only A to Z are folded; other bytes, UTF-8 ones included, pass unchanged.
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower == "tavrinel" || lower == "tavrinel.exe";
}

Result<std::optional<ClipListItem>> save_captured_clip(const std::filesystem::path& db_path,
                                                       CapturedClip clip, bool favorite) {
    TAVRINEL_TRY(sqlite::Connection connection, open_clip_database(db_path));
    // IMMEDIATE takes the write lock at BEGIN, so no other connection can write between the hash
    // lookup and the write that depends on it.
    TAVRINEL_TRY(sqlite::Transaction transaction,
                 sqlite::Transaction::begin(connection, sqlite::TransactionKind::kImmediate));
    TAVRINEL_TRY(std::optional<ClipListItem> saved,
                 save_captured_clip_in_transaction(connection, std::move(clip), favorite));
    // An error from the save returns early, and the Transaction destructor rolls back. When the
    // rules store nothing, the commit still runs, with no change made.
    TAVRINEL_CHECK(transaction.commit());
    return saved;
}

Result<std::optional<ClipListItem>> save_captured_clip_in_transaction(
    sqlite::Connection& connection, CapturedClip clip, bool favorite) {
    TAVRINEL_TRY(const std::optional<StoredMatch> stored,
                 find_by_hash(connection, clip.content_hash));
    WrittenRow written;
    if (stored) {
        TAVRINEL_TRY(written, update_stored(connection, clip, *stored, favorite));
    } else {
        // A new clip whose source id another row already holds is dropped, returning none rather
        // than an error.
        if (clip.source_id) {
            TAVRINEL_TRY(const std::optional<std::int64_t> holder,
                         find_source_id_holder(connection, *clip.source_id));
            if (holder)
                return std::optional<ClipListItem>();
        }
        // The image rule applies only to new rows. An image whose hash is already stored is
        // updated whatever its app name.
        if (clip.content_type == kContentTypeImage && !clip.allow_image_without_app &&
            !names_other_application(clip.copied_from_app)) {
            return std::optional<ClipListItem>();
        }
        TAVRINEL_TRY(written, insert_new(connection, clip, favorite));
    }

    TAVRINEL_TRY(std::string created_at, read_created_at(connection, written.id));

    ClipListItem item;
    item.id = written.id;
    // A locked row shows the placeholder in place of its preview. This reads clip.content_type, so
    // it must come before the move on the next line.
    item.text_preview = written.is_locked ? std::string(locked_clip_placeholder(clip.content_type))
                                          : std::move(clip.text_preview);
    item.content_type = std::move(clip.content_type);
    item.is_favorite = written.is_favorite;
    item.is_locked = written.is_locked;
    item.created_at = std::move(created_at);
    item.copied_from_app = std::move(written.copied_from_app);
    item.copied_from_app_icon = std::move(written.copied_from_app_icon);
    return std::optional<ClipListItem>(std::move(item));
}

}  // namespace tavrinel::store
