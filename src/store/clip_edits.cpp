// Each operation opens its own connection; with secure_delete on every connection, the pages
// that held removed rows are zeroed, and the truncating checkpoint drops older page images.
#include "store/clip_edits.h"

#include "store/clip_database.h"

namespace tavrinel::store {

// Reads changes() right after run(), on the connection opened for this call alone, so the count is
// this DELETE's and nothing else's.
Result<bool> delete_clip(const std::filesystem::path& db_path, std::int64_t id) {
    TAVRINEL_TRY(sqlite::Connection connection, open_clip_database(db_path));
    TAVRINEL_TRY(sqlite::Statement remove, connection.prepare("DELETE FROM clips WHERE id = ?1"));
    TAVRINEL_CHECK(remove.bind_int64(1, id));
    TAVRINEL_CHECK(remove.run());
    return connection.changes() > 0;
}

Status set_clip_favorite(const std::filesystem::path& db_path, std::int64_t id, bool favorite) {
    TAVRINEL_TRY(sqlite::Connection connection, open_clip_database(db_path));
    TAVRINEL_TRY(sqlite::Statement update,
                 connection.prepare("UPDATE clips SET is_favorite = ?1 WHERE id = ?2"));
    // The flag is stored as the integer 1 or 0.
    TAVRINEL_CHECK(update.bind_int64(1, favorite ? 1 : 0));
    TAVRINEL_CHECK(update.bind_int64(2, id));
    // changes() is not consulted, so an unknown id updates no row and the call still succeeds.
    return update.run();
}

Result<bool> set_clip_locked(const std::filesystem::path& db_path, std::int64_t id, bool locked) {
    TAVRINEL_TRY(sqlite::Connection connection, open_clip_database(db_path));
    TAVRINEL_TRY(sqlite::Statement update,
                 connection.prepare("UPDATE clips SET is_locked = ?1 WHERE id = ?2"));
    TAVRINEL_CHECK(update.bind_int64(1, locked ? 1 : 0));
    TAVRINEL_CHECK(update.bind_int64(2, id));
    TAVRINEL_CHECK(update.run());
    return connection.changes() > 0;
}

Result<std::uint64_t> unlock_clips(const std::filesystem::path& db_path,
                                   std::span<const std::int64_t> ids) {
    TAVRINEL_TRY(sqlite::Connection connection, open_clip_database(db_path));
    std::uint64_t matched = 0;
    // The UPDATE is prepared again on each pass. For ids {3, 3, 9}, with rows 3 and 9 present, the
    // sum is 1 + 1 + 1 = 3.
    for (const std::int64_t id : ids) {
        TAVRINEL_TRY(sqlite::Statement update,
                     connection.prepare("UPDATE clips SET is_locked = 0 WHERE id = ?1"));
        TAVRINEL_CHECK(update.bind_int64(1, id));
        TAVRINEL_CHECK(update.run());
        // id is the AUTOINCREMENT key (it has a sqlite_sequence entry), so each UPDATE by id adds
        // 0 or 1.
        matched += static_cast<std::uint64_t>(connection.changes());
    }
    return matched;
}

Status clear_clip_history(const std::filesystem::path& db_path) {
    TAVRINEL_TRY(sqlite::Connection connection, open_clip_database(db_path));
    TAVRINEL_TRY(sqlite::Transaction transaction,
                 sqlite::Transaction::begin(connection, sqlite::TransactionKind::kDeferred));
    TAVRINEL_CHECK(connection.execute("DELETE FROM clips"));
    // Removing the clips entry from sqlite_sequence resets AUTOINCREMENT, which would otherwise
    // continue above the highest id ever used.
    TAVRINEL_CHECK(connection.execute("DELETE FROM sqlite_sequence WHERE name = 'clips'"));
    // Each 'rebuild' command refills a full-text index from the clips rows, which are empty by
    // now, inside the same transaction as the deletes.
    TAVRINEL_CHECK(connection.execute("INSERT INTO clips_fts(clips_fts) VALUES ('rebuild')"));
    TAVRINEL_CHECK(
        connection.execute("INSERT INTO clips_trigram(clips_trigram) VALUES ('rebuild')"));
    return transaction.commit();
}

Status truncate_clip_database_log(const std::filesystem::path& db_path) {
    TAVRINEL_TRY(sqlite::Connection connection, open_clip_database(db_path));
    TAVRINEL_TRY(sqlite::Statement checkpoint,
                 connection.prepare("PRAGMA wal_checkpoint(TRUNCATE)"));
    TAVRINEL_TRY(const bool row, checkpoint.step());
    if (!row)
        return fail("The checkpoint gave no result.");
    TAVRINEL_TRY(const std::int64_t busy, checkpoint.read_int64("busy"));
    // busy is 1 when the checkpoint could not finish, and then the log is not cut.
    if (busy != 0)
        return fail("Another connection kept the database log from being truncated.");
    return ok_status();
}

}  // namespace tavrinel::store
