// ClipSummary: the fields every listed clip carries, shared by the desktop's list rows and the
// phone's. Header only, so the phone protocol uses it without linking the store.
#pragma once

#include <cstdint>
#include <string>

namespace tavrinel::store {

struct ClipSummary {
    std::int64_t id = 0;
    std::string content_type;
    // The locked placeholder when the clip is locked.
    std::string text_preview;
    bool is_favorite = false;
    bool is_locked = false;
    std::string created_at;
    bool operator==(const ClipSummary&) const = default;
};

}  // namespace tavrinel::store
