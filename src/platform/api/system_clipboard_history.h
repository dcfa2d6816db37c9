// The operating system's own clipboard history: list its items, put one back, clear it.
// Calls must be made on the main thread; each blocks until the system has answered.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace tavrinel::platform {

// Status codes of a history listing as the system reports them.
inline constexpr int kHistoryStatusSuccess = 0;
inline constexpr int kHistoryStatusAccessDenied = 1;
inline constexpr int kHistoryStatusDisabled = 2;

// Status codes of putting a history item back.
inline constexpr int kHistoryRestoreSuccess = 0;
inline constexpr int kHistoryRestoreAccessDenied = 1;
inline constexpr int kHistoryRestoreItemDeleted = 2;

// The first of these formats that an item holds decides how it is read.
enum class SystemHistoryContent { WebLink, Text, Bitmap, None };

struct SystemHistoryItem {
    std::string id;
    // 100-nanosecond intervals since 1601-01-01 UTC.
    std::int64_t universal_time = 0;
    SystemHistoryContent kind = SystemHistoryContent::None;
    // WebLink: the link; Text: the text.
    std::string text;
    // For WebLink and Text: the HTML offered beside it, when the item has any.
    std::optional<std::string> html;
    // Bitmap: the encoded image bytes (PNG, BMP or JPEG).
    std::vector<std::uint8_t> image_bytes;
    // Set when reading any part of this item failed: the system's message; the item is unusable.
    std::optional<std::string> read_error;
};

struct SystemHistoryListing {
    int status = kHistoryStatusSuccess;  // the items are meaningful only for Success
    std::vector<SystemHistoryItem> items;
};

class SystemClipboardHistory {
  public:
    virtual ~SystemClipboardHistory() = default;

    // Every history item, in the system's order; an error when the list or an item could not
    // be fetched at all.
    virtual Result<SystemHistoryListing> list_items() = 0;
    // Makes the item with this id the current clipboard content; the restore status code.
    virtual Result<int> restore_item(std::string_view id) = 0;
    // Empties the current clipboard; an error with the system's message.
    virtual Status clear_clipboard() = 0;
    // Empties the history; whether it was cleared (a failed call gives false).
    virtual bool clear_history() = 0;
};

}  // namespace tavrinel::platform
