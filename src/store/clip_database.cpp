// Opening connections and the start-up routine of the clip store.
// Merge invariants: (1) survivors are chosen by favorite, then created_at, then id, all
// descending; (2) a group's deletes run before its source-id move, so the unique index on
// source_id never sees two rows with the same id; (3) every merge statement commits by itself;
// (4) both full-text indexes are in step with the table before any merge delete runs.
#include "store/clip_database.h"

#include <optional>
#include <string>
#include <vector>

#include "common/stderr_log.h"
#include "store/clip_records.h"

namespace tavrinel::store {

const std::string_view kClipsSchemaBatch = R"sql(
CREATE TABLE IF NOT EXISTS clips (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    source_id TEXT,
    content_type TEXT NOT NULL CHECK(content_type IN ('text', 'url', 'image')),
    text_preview TEXT NOT NULL,
    raw_data BLOB NOT NULL,
    rich_text_html TEXT,
    is_favorite INTEGER NOT NULL DEFAULT 0,
    is_locked INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,
    content_hash TEXT NOT NULL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS idx_clips_created_at ON clips(created_at DESC);
CREATE INDEX IF NOT EXISTS idx_clips_favorite_created_at ON clips(is_favorite DESC, created_at DESC);
CREATE VIRTUAL TABLE IF NOT EXISTS clips_fts USING fts5(text_preview, content='clips', content_rowid='id');
CREATE TRIGGER IF NOT EXISTS clips_ai AFTER INSERT ON clips BEGIN
    INSERT INTO clips_fts(rowid, text_preview) VALUES (new.id, new.text_preview);
END;
CREATE TRIGGER IF NOT EXISTS clips_ad AFTER DELETE ON clips BEGIN
    INSERT INTO clips_fts(clips_fts, rowid, text_preview) VALUES ('delete', old.id, old.text_preview);
END;
CREATE TRIGGER IF NOT EXISTS clips_au AFTER UPDATE OF text_preview ON clips BEGIN
    INSERT INTO clips_fts(clips_fts, rowid, text_preview) VALUES ('delete', old.id, old.text_preview);
    INSERT INTO clips_fts(rowid, text_preview) VALUES (new.id, new.text_preview);
END;
CREATE VIRTUAL TABLE IF NOT EXISTS clips_trigram USING fts5(text_preview, content='clips', content_rowid='id', tokenize='trigram', detail='none');
CREATE TRIGGER IF NOT EXISTS clips_trigram_ai AFTER INSERT ON clips BEGIN
    INSERT INTO clips_trigram(rowid, text_preview) VALUES (new.id, new.text_preview);
END;
CREATE TRIGGER IF NOT EXISTS clips_trigram_ad AFTER DELETE ON clips BEGIN
    INSERT INTO clips_trigram(clips_trigram, rowid, text_preview) VALUES ('delete', old.id, old.text_preview);
END;
CREATE TRIGGER IF NOT EXISTS clips_trigram_au AFTER UPDATE OF text_preview ON clips
WHEN old.text_preview IS NOT new.text_preview BEGIN
    INSERT INTO clips_trigram(clips_trigram, rowid, text_preview) VALUES ('delete', old.id, old.text_preview);
    INSERT INTO clips_trigram(rowid, text_preview) VALUES (new.id, new.text_preview);
END;
)sql";

namespace {

struct ColumnMigration {
    std::string_view name;
    std::string_view definition;
};

constexpr ColumnMigration kColumnMigrations[] = {
    {"source_id", "TEXT"},       {"content_hash", "TEXT NOT NULL DEFAULT ''"},
    {"rich_text_html", "TEXT"},  {"is_locked", "INTEGER NOT NULL DEFAULT 0"},
    {"copied_from_app", "TEXT"}, {"copied_from_app_icon", "TEXT"},
};

struct HashlessRow {
    std::int64_t id;
    std::string content_type;
    std::vector<std::uint8_t> raw_data;
    std::optional<std::string> rich_text_html;
};

Status delete_clip(sqlite::Connection& connection, std::int64_t id) {
    TAVRINEL_TRY(sqlite::Statement remove, connection.prepare("DELETE FROM clips WHERE id = ?1"));
    TAVRINEL_CHECK(remove.bind_int64(1, id));
    return remove.run();
}

Status move_source_id(sqlite::Connection& connection, std::int64_t id,
                      const std::string& source_id) {
    TAVRINEL_TRY(sqlite::Statement update,
                 connection.prepare("UPDATE clips SET source_id = ?1 WHERE id = ?2"));
    TAVRINEL_CHECK(update.bind_text(1, source_id));
    TAVRINEL_CHECK(update.bind_int64(2, id));
    return update.run();
}

// One run of rows with equal hashes, as the merge reads it.
struct DuplicateGroup {
    std::string hash;
    std::int64_t kept_id = 0;
    bool kept_has_source_id = false;
    std::optional<std::string> candidate_source_id;
    std::vector<std::int64_t> others;
};

Status resolve_group(sqlite::Connection& connection, const DuplicateGroup& group) {
    if (group.others.empty())
        return ok_status();
    for (std::int64_t id : group.others)
        TAVRINEL_CHECK(delete_clip(connection, id));
    if (!group.kept_has_source_id && group.candidate_source_id) {
        TAVRINEL_CHECK(move_source_id(connection, group.kept_id, *group.candidate_source_id));
    }
    return ok_status();
}

// A full-text index over text_preview and the three triggers that keep it in step with `clips`.
struct PreviewIndex {
    std::string_view table;
    std::string_view triggers;  // quoted names, for an IN list
};

constexpr PreviewIndex kWordIndex{"clips_fts", "'clips_ai', 'clips_ad', 'clips_au'"};
constexpr PreviewIndex kTrigramIndex{"clips_trigram",
                                     "'clips_trigram_ai', 'clips_trigram_ad', 'clips_trigram_au'"};

// Whether the index's table, its size table and its three triggers are in the file.
Result<bool> index_objects_exist(sqlite::Connection& connection, const PreviewIndex& index) {
    const std::string table(index.table);
    TAVRINEL_TRY(sqlite::Statement objects,
                 connection.prepare("SELECT COUNT(*) AS found FROM sqlite_master WHERE "
                                    "(type = 'table' AND name IN ('" +
                                    table + "', '" + table +
                                    "_docsize')) OR (type = 'trigger' AND name IN (" +
                                    std::string(index.triggers) + "))"));
    TAVRINEL_TRY(const bool row, objects.step());
    if (!row)
        return fail("Query returned no rows");
    TAVRINEL_TRY(const std::int64_t found, objects.read_int64("found"));
    return found == 5;
}

Status rebuild_index(sqlite::Connection& connection, const PreviewIndex& index) {
    const std::string table(index.table);
    return connection.execute("INSERT INTO " + table + "(" + table + ") VALUES ('rebuild')");
}

Result<bool> index_in_step(sqlite::Connection& connection, const PreviewIndex& index) {
    // Each indexed row has one row in the index's size table (the index keeps sizes unless
    // made with columnsize=0, which this schema never does).
    const std::string sizes = std::string(index.table) + "_docsize";
    TAVRINEL_TRY(sqlite::Statement check,
                 connection.prepare("SELECT (SELECT COUNT(*) FROM clips) AS clip_rows, "
                                    "(SELECT COUNT(*) FROM " +
                                    sizes +
                                    ") AS indexed_rows, "
                                    "(SELECT COUNT(*) FROM clips WHERE NOT EXISTS (SELECT 1 FROM " +
                                    sizes + " WHERE " + sizes + ".id = clips.id)) AS missing"));
    TAVRINEL_TRY(const bool row, check.step());
    if (!row)
        return fail("Query returned no rows");
    TAVRINEL_TRY(const std::int64_t clip_rows, check.read_int64("clip_rows"));
    TAVRINEL_TRY(const std::int64_t indexed_rows, check.read_int64("indexed_rows"));
    TAVRINEL_TRY(const std::int64_t missing, check.read_int64("missing"));
    return clip_rows == indexed_rows && missing == 0;
}

// Rebuilds the index when it is new (not kept from before this start) or out of step.
Status bring_in_step(sqlite::Connection& connection, const PreviewIndex& index, bool kept) {
    bool in_step = false;
    if (kept) {
        TAVRINEL_TRY(in_step, index_in_step(connection, index));
    }
    if (in_step)
        return ok_status();
    return rebuild_index(connection, index);
}

}  // namespace

Result<std::filesystem::path> clip_database_path(platform::SystemIo& system,
                                                 const std::filesystem::path& app_data_folder) {
    if (app_data_folder.empty())
        return fail("The application data folder is not known");
    TAVRINEL_CHECK(system.create_private_folder(app_data_folder));
    return app_data_folder / kClipDatabaseFileName;
}

Result<sqlite::Connection> open_clip_database(const std::filesystem::path& path) {
    // No SQLITE_OPEN_CREATE: the file is made by init_clip_database, privately.
    TAVRINEL_TRY(sqlite::Connection connection,
                 sqlite::Connection::open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI |
                                                    SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE));
    TAVRINEL_CHECK(connection.set_busy_timeout(kBusyTimeoutMs));
    TAVRINEL_CHECK(connection.execute("PRAGMA journal_mode = 'WAL'"));
    TAVRINEL_CHECK(connection.execute("PRAGMA synchronous = 'NORMAL'"));
    // Removed rows are overwritten with zeros instead of staying readable in free pages.
    TAVRINEL_CHECK(connection.execute("PRAGMA secure_delete = ON"));
    return connection;
}

Status ensure_clips_column(sqlite::Connection& connection, std::string_view name,
                           std::string_view definition) {
    {
        TAVRINEL_TRY(sqlite::Statement columns, connection.prepare("PRAGMA table_info(clips)"));
        while (true) {
            TAVRINEL_TRY(const bool row, columns.step());
            if (!row)
                break;
            TAVRINEL_TRY(const std::string column, columns.read_text("name"));
            if (column == name)
                return ok_status();
        }
    }
    return connection.execute("ALTER TABLE clips ADD COLUMN " + std::string(name) + " " +
                              std::string(definition));
}

Status backfill_content_hashes(platform::SystemIo& io, sqlite::Connection& connection) {
    std::vector<HashlessRow> rows;
    {
        TAVRINEL_TRY(sqlite::Statement select,
                     connection.prepare("SELECT id, content_type, raw_data, rich_text_html FROM "
                                        "clips WHERE content_hash = ''"));
        while (true) {
            TAVRINEL_TRY(const bool row, select.step());
            if (!row)
                break;
            HashlessRow hashless;
            TAVRINEL_TRY(hashless.id, select.read_int64("id"));
            TAVRINEL_TRY(hashless.content_type, select.read_text("content_type"));
            TAVRINEL_TRY(hashless.raw_data, select.read_blob("raw_data"));
            TAVRINEL_TRY(hashless.rich_text_html, select.read_optional_text("rich_text_html"));
            rows.push_back(std::move(hashless));
        }
    }
    if (rows.empty())
        return ok_status();
    write_stderr_line(io, "Tavrinel: computing the content hashes of " +
                              std::to_string(rows.size()) +
                              " stored clips (once, after an upgrade)");
    TAVRINEL_TRY(sqlite::Transaction transaction,
                 sqlite::Transaction::begin(connection, sqlite::TransactionKind::kImmediate));
    TAVRINEL_TRY(sqlite::Statement update,
                 connection.prepare("UPDATE clips SET content_hash = ?1 WHERE id = ?2"));
    for (const HashlessRow& row : rows) {
        const std::string hash = compute_content_hash(
            row.content_type, row.raw_data,
            row.rich_text_html ? std::optional<std::string_view>(*row.rich_text_html)
                               : std::nullopt);
        update.reset();
        TAVRINEL_CHECK(update.bind_text(1, hash));
        TAVRINEL_CHECK(update.bind_int64(2, row.id));
        TAVRINEL_CHECK(update.run());
    }
    return transaction.commit();
}

Status merge_duplicate_clips(sqlite::Connection& connection) {
    // Only hashes held by more than one row are read (a covering scan of the hash index finds
    // them), in the order that picks each group's survivor first. The rows are read whole
    // before any change, so that deletes never run under an open cursor of the same table.
    std::vector<DuplicateGroup> groups;
    {
        TAVRINEL_TRY(
            sqlite::Statement select,
            connection.prepare(
                "SELECT id, content_hash, source_id FROM clips "
                "WHERE content_hash <> '' AND content_hash IN (SELECT content_hash FROM "
                "clips WHERE content_hash <> '' GROUP BY content_hash HAVING COUNT(*) > 1) "
                "ORDER BY content_hash, is_favorite DESC, created_at DESC, id DESC"));
        while (true) {
            TAVRINEL_TRY(const bool row, select.step());
            if (!row)
                break;
            TAVRINEL_TRY(const std::int64_t id, select.read_int64("id"));
            TAVRINEL_TRY(std::string hash, select.read_text("content_hash"));
            TAVRINEL_TRY(std::optional<std::string> source_id,
                         select.read_optional_text("source_id"));
            if (groups.empty() || groups.back().hash != hash) {
                if (!groups.empty() && groups.back().others.empty())
                    groups.pop_back();
                DuplicateGroup group;
                group.hash = std::move(hash);
                group.kept_id = id;
                group.kept_has_source_id = source_id.has_value();
                group.candidate_source_id = std::move(source_id);
                groups.push_back(std::move(group));
                continue;
            }
            DuplicateGroup& group = groups.back();
            if (!group.candidate_source_id && source_id) {
                group.candidate_source_id = std::move(source_id);
            }
            group.others.push_back(id);
        }
    }
    if (groups.empty())
        return ok_status();
    // The deletes fire the indexes' delete triggers, whose FTS5 'delete' needs an index in step
    // with the table; one created after the rows (an upgraded file) is not, so bring it in step.
    TAVRINEL_CHECK(bring_in_step(connection, kWordIndex, true));
    TAVRINEL_CHECK(bring_in_step(connection, kTrigramIndex, true));
    for (const DuplicateGroup& group : groups) {
        TAVRINEL_CHECK(resolve_group(connection, group));
    }
    return ok_status();
}

Status rebuild_clip_search_index(sqlite::Connection& connection) {
    return rebuild_index(connection, kWordIndex);
}

Result<bool> clip_search_index_in_step(sqlite::Connection& connection) {
    return index_in_step(connection, kWordIndex);
}

Status rebuild_clip_substring_index(sqlite::Connection& connection) {
    return rebuild_index(connection, kTrigramIndex);
}

Result<bool> clip_substring_index_in_step(sqlite::Connection& connection) {
    return index_in_step(connection, kTrigramIndex);
}

Status init_clip_database(platform::SystemIo& io, const std::filesystem::path& path) {
    // SQLite gives the log and shared-memory files it adds the access of the database file.
    TAVRINEL_CHECK(io.create_private_file(path));
    TAVRINEL_TRY(sqlite::Connection connection, open_clip_database(path));
    // Indexes and triggers made now (a new or upgraded file) have not seen older rows.
    TAVRINEL_TRY(const bool words_kept, index_objects_exist(connection, kWordIndex));
    TAVRINEL_TRY(const bool trigrams_kept, index_objects_exist(connection, kTrigramIndex));
    TAVRINEL_CHECK(connection.execute(kClipsSchemaBatch));
    for (const ColumnMigration& column : kColumnMigrations) {
        TAVRINEL_CHECK(ensure_clips_column(connection, column.name, column.definition));
    }
    TAVRINEL_CHECK(connection.execute(
        "CREATE UNIQUE INDEX IF NOT EXISTS idx_clips_source_id ON clips(source_id) "
        "WHERE source_id IS NOT NULL"));
    // Serves the save's lookup by hash (and the merge's order) without a scan of the table.
    TAVRINEL_CHECK(connection.execute(
        "CREATE INDEX IF NOT EXISTS idx_clips_content_hash ON clips(content_hash, "
        "is_favorite DESC, created_at DESC)"));
    // Lets a search list the distinct application names without reading the table.
    TAVRINEL_CHECK(connection.execute(
        "CREATE INDEX IF NOT EXISTS idx_clips_copied_from_app ON clips(copied_from_app)"));
    // Holds the previews of unlocked rows apart from the big columns, so that counting the
    // matches of a substring search reads a fifth of the table's pages.
    TAVRINEL_CHECK(
        connection.execute("CREATE INDEX IF NOT EXISTS idx_clips_unlocked_preview ON "
                           "clips(text_preview) WHERE is_locked = 0"));
    TAVRINEL_CHECK(bring_in_step(connection, kWordIndex, words_kept));
    TAVRINEL_CHECK(bring_in_step(connection, kTrigramIndex, trigrams_kept));
    TAVRINEL_CHECK(backfill_content_hashes(io, connection));
    return merge_duplicate_clips(connection);
}

}  // namespace tavrinel::store
