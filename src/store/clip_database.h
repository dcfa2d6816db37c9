// Where the clip database lives, how each operation opens it, and the start-up routine that
// creates the schema, upgrades old files, backfills hashes, merges duplicates and reindexes
// when a full-text index is out of step.
#pragma once

#include <filesystem>
#include <string_view>

#include "common/result.h"
#include "platform/api/system_io.h"
#include "store/sqlite_db.h"

namespace tavrinel::store {

inline constexpr std::string_view kClipDatabaseFileName = "tavrinel.db";
inline constexpr int kBusyTimeoutMs = 5000;

// The statements of the schema, each IF NOT EXISTS: the table, its list indexes, and the word
// and trigram full-text indexes over text_preview with their triggers.
extern const std::string_view kClipsSchemaBatch;

// Creates `app_data_folder` with its missing parents (each new folder private) and gives the
// database path in it. Errors are the folder's error text.
Result<std::filesystem::path> clip_database_path(platform::SystemIo& system,
                                                 const std::filesystem::path& app_data_folder);

// One connection to the file that init_clip_database made (a missing file is SQLite's "unable
// to open database file"): read-write, URI names, no SQLite mutex, extended result codes, busy
// timeout 5000 ms, journal WAL, synchronous NORMAL, secure_delete on.
// The connection must stay on the thread that opened it.
Result<sqlite::Connection> open_clip_database(const std::filesystem::path& path);

// The start-up routine; the first failing step ends it with its message (SQLite's, or the
// system's when the file cannot be made). Idempotent. A missing file is made through `io`,
// readable by this user only (0600), and so are the log and shared-memory files beside it.
// Each full-text index is rebuilt only when it is new or out of step with the rows. Its line
// for standard error goes through `io`.
[[nodiscard]] Status init_clip_database(platform::SystemIo& io, const std::filesystem::path& path);

// Adds the column to `clips` when "PRAGMA table_info(clips)" lacks it. `name` and
// `definition` go into the SQL text as they are: only the program's own constants belong here.
[[nodiscard]] Status ensure_clips_column(sqlite::Connection& connection, std::string_view name,
                                         std::string_view definition);

// The steps of init_clip_database after the columns, for callers that already hold a
// connection. The backfill commits once, after every hash (and says on standard error, through
// `io`, what it is doing when there is any); the merge's statements each commit by themselves.
[[nodiscard]] Status backfill_content_hashes(platform::SystemIo& io,
                                             sqlite::Connection& connection);
[[nodiscard]] Status merge_duplicate_clips(sqlite::Connection& connection);
[[nodiscard]] Status rebuild_clip_search_index(sqlite::Connection& connection);

// Whether the full-text index holds exactly the rows of `clips` (by id), read from the index's
// size table without tokenizing anything.
Result<bool> clip_search_index_in_step(sqlite::Connection& connection);

// The same two for the trigram index (clips_trigram), which serves substring searches of the
// previews.
[[nodiscard]] Status rebuild_clip_substring_index(sqlite::Connection& connection);
Result<bool> clip_substring_index_in_step(sqlite::Connection& connection);

}  // namespace tavrinel::store
