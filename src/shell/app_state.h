// Managed state registered by the setup hook and handed to commands as "state": the database
// path, the clipboard lock, the suppressed hash of our own next write and the capture status.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "common/guarded.h"
#include "store/clip_database_keeper.h"

namespace tavrinel::shell {

// Held by each clipboard write of the program, and briefly by the monitor around its reads;
// guards the count of writes that took it.
using SharedClipboard = std::shared_ptr<Guarded<std::uint64_t>>;
// The content hash of the program's own next clipboard write, which the monitor skips once.
using SuppressedHash = std::shared_ptr<Guarded<std::optional<std::string>>>;

inline SharedClipboard new_shared_clipboard() {
    return std::make_shared<Guarded<std::uint64_t>>();
}
inline SuppressedHash new_suppressed_hash() {
    return std::make_shared<Guarded<std::optional<std::string>>>();
}

struct CaptureStatus {
    std::string listener_mode;
    std::string history_status;
    std::uint64_t imported_history_items = 0;
};

struct AppState {
    std::filesystem::path db_path;
    SharedClipboard clipboard_lock;
    SuppressedHash suppressed_hash;
    Guarded<CaptureStatus> capture_status;
    // Held for the program's life so that the operations' own connections never close last.
    std::optional<store::ClipDatabaseKeeper> database_keeper;

    AppState(std::filesystem::path db, SharedClipboard clipboard, SuppressedHash suppressed,
             CaptureStatus status)
        : db_path(std::move(db)),
          clipboard_lock(std::move(clipboard)),
          suppressed_hash(std::move(suppressed)),
          capture_status(std::move(status)) {}
};

}  // namespace tavrinel::shell
