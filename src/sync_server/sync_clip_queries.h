// The clip store as phones see it: pages of summaries with the total, and one clip's detail.
// Each request opens its own connection and never writes.
#pragma once

#include <filesystem>

#include "common/result.h"
#include "sync_server/sync_message.h"

namespace tavrinel::sync_server {

// A page ordered by creation time, newest first; "limit" is clamped to 1..100. A search
// matches the stored preview with LIKE, and never a locked clip. Fails with
// "Failed to query clips: {}".
Result<ClipsResponse> query_sync_clips(const std::filesystem::path& db_path,
                                       const RequestClips& request);

// "Clip not found." for an id with no row; "Failed to load clip: {}" for other failures.
Result<DetailResponse> load_sync_clip_detail(const std::filesystem::path& db_path, std::int64_t id);

}  // namespace tavrinel::sync_server
