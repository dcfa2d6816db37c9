// The "clip-added" event: a stored clip's list item sent to every page as compact JSON.
#pragma once

#include <string_view>

#include "common/result.h"
#include "platform/api/app.h"
#include "store/clip_list_item.h"

namespace tavrinel::capture {

inline constexpr std::string_view kClipAddedEvent = "clip-added";

// Fails with the host's text when the event cannot be sent; callers drop that failure.
Status emit_clip_added(platform::App& app, const store::ClipListItem& item);

}  // namespace tavrinel::capture
