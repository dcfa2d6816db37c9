// The export job behind "export_history_archive": the whole history streamed one clip at a
// time into a backup file, with progress events for the page.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "common/result.h"
#include "history/archive_clock.h"
#include "platform/api/app.h"
#include "platform/api/system_io.h"

namespace tavrinel::history {

struct ArchiveExportJob {
    platform::App& app;
    platform::SystemIo& system_io;
    ArchiveClock& clock;
    std::filesystem::path db_path;
    std::filesystem::path destination;
};

struct ArchiveExportReply {
    std::string destination_path;
    std::uint64_t exported_count = 0;
    std::string message;
};

// {"destinationPath","exportedCount","message"} in that order.
nlohmann::ordered_json to_json(const ArchiveExportReply& reply);

// Writes the archive to a new file beside the destination (readable by this user only) and
// puts it in the destination's place only when it is complete: a failed export leaves an
// earlier file there untouched and no partial file behind. Missing folders above the
// destination are created. A link as the destination is followed and its target replaced; a
// destination that is a folder, a named pipe or a device is refused before a file is made. Fails
// with the first error text; the page then keeps the last progress it was sent.
Result<ArchiveExportReply> run_archive_export(const ArchiveExportJob& job);

}  // namespace tavrinel::history
