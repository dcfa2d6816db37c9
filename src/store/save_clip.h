// save_captured_clip: the only way a clip enters the store, with de-duplication by content
// hash, unique outside ids, and the rule for images without a source application.
#pragma once

#include <filesystem>
#include <optional>

#include "common/result.h"
#include "store/clip_list_item.h"
#include "store/clip_records.h"
#include "store/sqlite_db.h"

namespace tavrinel::store {

// Stores `clip` (inserting it, or refreshing the row that has its hash) inside one
// BEGIN IMMEDIATE transaction. Gives the stored clip, none when the rules store nothing
// (committed without change), or SQLite's message with everything rolled back.
Result<std::optional<ClipListItem>> save_captured_clip(const std::filesystem::path& db_path,
                                                       CapturedClip clip, bool favorite);

// The save's steps inside a transaction that the caller has begun with BEGIN IMMEDIATE on a
// connection from open_clip_database and will commit, for a caller that saves many clips in a
// row. On failure the statements of this call may have written part of the clip: the caller
// rolls back to a savepoint taken before it (or the whole transaction).
Result<std::optional<ClipListItem>> save_captured_clip_in_transaction(
    sqlite::Connection& connection, CapturedClip clip, bool favorite);

// Whether an application name is this program: its lower-cased form is exactly "tavrinel"
// or "tavrinel.exe".
bool is_this_program_name(std::string_view name);

}  // namespace tavrinel::store
