// save_captured_clip: the only way a clip enters the store, with de-duplication by content
// hash, unique outside ids, and the rule for images without a source application.
#pragma once

#include <filesystem>
#include <optional>

#include "common/result.h"
#include "store/clip_list_item.h"
#include "store/clip_records.h"

namespace tavrinel::store {

// Stores `clip` (inserting it, or refreshing the row that has its hash) inside one
// BEGIN IMMEDIATE transaction. Gives the stored clip, none when the rules store nothing
// (committed without change), or SQLite's message with everything rolled back.
Result<std::optional<ClipListItem>> save_captured_clip(const std::filesystem::path& db_path,
                                                       CapturedClip clip, bool favorite);

// Whether an application name is this program: its lower-cased form is exactly "tavrinel"
// or "tavrinel.exe".
bool is_this_program_name(std::string_view name);

}  // namespace tavrinel::store
