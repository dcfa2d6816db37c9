// The import job behind "import_history_archive": a backup archive read and checked whole,
// then merged into the history clip by clip through the store's one save path.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "common/result.h"
#include "history/archive_clock.h"
#include "history/archive_reader.h"
#include "platform/api/app.h"
#include "platform/api/system_io.h"

namespace tavrinel::history {

// An import reads a backup of at most kMaxArchiveBytes (2 GiB) and holds, at its peak, the
// file's text, 72 bytes for each of its clips (at most 1.9 times the text, for the smallest
// possible clips) and the one clip being decoded and saved: under 3 times the file's size plus
// one clip. An export of a large history of images (Base64 in JSON) fits the limit.
struct ArchiveImportJob {
    platform::App& app;
    platform::SystemIo& system_io;
    ArchiveClock& clock;
    std::filesystem::path db_path;
    std::filesystem::path source;
    // Records the result message as the backend's history status line; fails when the status
    // cannot be taken (a poisoned lock).
    std::function<Status(const std::string& message)> set_history_status;
};

struct ArchiveImportReply {
    std::uint64_t imported_count = 0;
    std::int64_t total_clips = 0;
    std::string message;
};

// {"importedCount","totalClips","message"} in that order.
nlohmann::ordered_json to_json(const ArchiveImportReply& reply);

// Only a regular file of at most kMaxArchiveBytes is read: a folder, a named pipe, a device or
// a larger file is refused with its own text before anything is read or sent. Nothing changes
// before the whole file has been read and checked. Clips are then saved from
// the last in the file to the first, each save committing by itself, so a failure while merging
// keeps the clips saved before it. Into an empty history the clips keep their archived times
// (a "createdAt" that is not a valid time counts as absent); otherwise they take the current
// time and come to the top in the file's order.
Result<ArchiveImportReply> run_archive_import(const ArchiveImportJob& job);

}  // namespace tavrinel::history
