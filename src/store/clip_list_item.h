// ClipListItem: one row of the history list as the page gets it; also the payload of
// "clip-added" and the result of a save.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tavrinel::store {

struct ClipListItem {
    std::int64_t id = 0;
    std::string content_type;
    // The locked placeholder when the clip is locked.
    std::string text_preview;
    bool is_favorite = false;
    bool is_locked = false;
    std::string created_at;
    std::optional<std::string> copied_from_app;
    std::optional<std::string> copied_from_app_icon;
};

// {"id","contentType","textPreview","isFavorite","isLocked","createdAt","copiedFromApp",
// "copiedFromAppIcon"} in that order; absent values are null.
nlohmann::ordered_json to_json(const ClipListItem& item);

}  // namespace tavrinel::store
