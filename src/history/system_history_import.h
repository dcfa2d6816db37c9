// Importing the system's own clipboard history into the clip store. A main-thread task: the
// caller runs it on the event-loop thread, where the system answers history calls.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "common/result.h"
#include "platform/api/system_clipboard_history.h"
#include "platform/api/system_io.h"

namespace tavrinel::history {

struct HistoryImportReport {
    std::string status_message;
    std::uint64_t imported_count = 0;
    // True only when the system returned its item list.
    bool history_available = false;
};

// The created_at text of an item time (100-nanosecond intervals since 1601-01-01 UTC); the
// current time when it falls outside the years 1000 to 9999.
std::string history_item_time_text(std::int64_t universal_time);

// Lists the history, turns its items into clips (oldest first, the system's order kept among
// equal times) and saves them. A status other than success is a report with no items. An item
// that cannot be read is skipped with a "Skipping clipboard history item {i}: {error}" line on
// standard error through `io`. A failure to list or to save ends the import with its text; records
// saved before it stay. No "clip-added" event is sent.
Result<HistoryImportReport> import_system_history(platform::SystemClipboardHistory& history,
                                                  platform::SystemIo& io,
                                                  const std::filesystem::path& db_path);

}  // namespace tavrinel::history
