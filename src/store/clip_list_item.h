// ClipListItem: one row of the history list as the page gets it; also the payload of
// "clip-added" and the result of a save.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "store/clip_summary.h"

namespace tavrinel::store {

struct ClipListItem : ClipSummary {
    std::optional<std::string> copied_from_app;
    std::optional<std::string> copied_from_app_icon;
    bool operator==(const ClipListItem&) const = default;
};

// {"id","contentType","textPreview","isFavorite","isLocked","createdAt","copiedFromApp",
// "copiedFromAppIcon"} in that order; absent values are null.
nlohmann::ordered_json to_json(const ClipListItem& item);

}  // namespace tavrinel::store
