// JSON form of ClipListItem: compact, keys in a fixed order, absent values as null.
// The same object is the list reply element and the "clip-added" payload.
#include "store/clip_list_item.h"

namespace tavrinel::store {

namespace {

nlohmann::ordered_json optional_text(const std::optional<std::string>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

}  // namespace

nlohmann::ordered_json to_json(const ClipListItem& item) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["id"] = item.id;
    json["contentType"] = item.content_type;
    json["textPreview"] = item.text_preview;
    json["isFavorite"] = item.is_favorite;
    json["isLocked"] = item.is_locked;
    json["createdAt"] = item.created_at;
    json["copiedFromApp"] = optional_text(item.copied_from_app);
    json["copiedFromAppIcon"] = optional_text(item.copied_from_app_icon);
    return json;
}

}  // namespace tavrinel::store
