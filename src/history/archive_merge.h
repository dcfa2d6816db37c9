// The merging phase of the import: archived clips turned into records and saved through the
// store's one save path, from the last in the file to the first.
#pragma once

#include <cstdint>
#include <functional>

#include "common/result.h"
#include "history/archive_clock.h"
#include "history/archive_reader.h"
#include "store/clip_records.h"
#include "store/sqlite_db.h"

namespace tavrinel::history {

// The record to save for one archived clip. `keep_time`: the archived "createdAt" is used (when
// it is a valid time; otherwise the save takes the current time). Fails with the import's texts
// for bad Base64, an image that does not decode, a text that is not UTF-8, an empty text and an
// unknown content type.
Result<store::CapturedClip> build_archived_record(const ArchiveDocument& document,
                                                  const ArchivedClip& clip, bool keep_time);

// Called after the i-th clip taken (from 1) has been saved.
using MergeProgress = std::function<void(std::uint64_t taken)>;

// Saves every clip of `document`, the last in the file first, on `connection`. The saves are
// grouped into transactions of about 100 ms each, so that many clips do not cost a commit each
// while other writers wait at most about that long. Fails with the first error; the clips taken
// before the failing one are then in the history, and nothing of the failing one is.
[[nodiscard]] Status merge_archived_clips(store::sqlite::Connection& connection,
                                          ArchiveClock& clock, const ArchiveDocument& document,
                                          bool keep_times, const MergeProgress& saved);

}  // namespace tavrinel::history
