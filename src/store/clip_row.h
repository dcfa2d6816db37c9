// The one reader of rows of the table `clips`: whatever columns a query selects, read strictly
// by name into StoredClip, and the flags stored as integers.
#pragma once

#include <string_view>

#include "common/result.h"
#include "store/clip_records.h"
#include "store/clip_summary.h"
#include "store/sqlite_db.h"

namespace tavrinel::store {

// How the reader takes text_preview: checked as UTF-8, or its bytes as stored.
enum class PreviewText { kChecked, kAsStored };

// An INTEGER column as a flag: zero is false, any other value true.
Result<bool> read_flag(const sqlite::Statement& row, std::string_view name);

// The current row of `row`: each result column, in the order the query selects them, read into
// the StoredClip field of the same name; fields whose columns are not selected keep their
// defaults. The first column that fails its read fails the row, as does a column that names
// no field. copied_from_app and copied_from_app_icon never fail: a value that is not UTF-8
// text reads as none.
Result<StoredClip> read_stored_clip(const sqlite::Statement& row,
                                    PreviewText preview = PreviewText::kChecked);

// Moves the summary's fields out of `clip`; its other fields stay.
ClipSummary take_summary(StoredClip& clip);

}  // namespace tavrinel::store
