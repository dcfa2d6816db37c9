// The page's changes to stored clips: deleting one, its favorite and lock flags, emptying the
// history, and truncating the write-ahead log so that removed content does not stay readable in it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "common/result.h"

namespace tavrinel::store {

// Deletes the clip, locked or not; false when no row has that id.
Result<bool> delete_clip(const std::filesystem::path& db_path, std::int64_t id);

// Sets or clears the favorite flag. An id without a row changes nothing and is no error.
Status set_clip_favorite(const std::filesystem::path& db_path, std::int64_t id, bool favorite);

// Sets or clears the lock flag; false when no row has that id (a row already in that state counts
// as matched).
Result<bool> set_clip_locked(const std::filesystem::path& db_path, std::int64_t id, bool locked);

// Unlocks each id in the given order, one statement each and no transaction: the first failure
// ends it with its text and the rows unlocked before it stay so. The number of matched rows,
// a repeated id counted each time.
Result<std::uint64_t> unlock_clips(const std::filesystem::path& db_path,
                                   std::span<const std::int64_t> ids);

// In one deferred transaction: every clip deleted, the id counter reset (the next clip gets
// id 1) and the full-text index rebuilt. Any failure rolls all of it back.
Status clear_clip_history(const std::filesystem::path& db_path);

// A truncating checkpoint: the log's pages are written into the database file and the log is
// cut to zero bytes. Fails with SQLite's text, or when another connection kept it from
// completing within the busy timeout.
Status truncate_clip_database_log(const std::filesystem::path& db_path);

}  // namespace tavrinel::store
