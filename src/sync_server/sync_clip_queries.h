// The clip store as phones see it: pages of summaries with the total, and one clip's detail.
// Each request opens its own connection and never writes. Decodes and large values are read
// within the phone work budget; list thumbnails come from its cache.
#pragma once

#include <cstddef>
#include <filesystem>

#include "common/result.h"
#include "sync_server/phone_work.h"
#include "sync_server/sync_message.h"

namespace tavrinel::sync_server {

// A page ordered by creation time, newest first; "limit" is clamped to 1..100. A search
// matches the stored preview with LIKE, and never a locked clip. Fails with
// "Failed to query clips: {}".
Result<ClipsResponse> query_sync_clips(const std::filesystem::path& db_path,
                                       const RequestClips& request, PhoneWork& work);

// The most bytes that the reply text of `page` can take.
std::size_t clips_reply_bound(const ClipsResponse& page);

// A detail and the share of the budget that holds it; `reply_length` is the exact length of
// its reply text (write_sync_message).
struct HeldDetail {
    DetailResponse response;
    std::size_t reply_length = 0;
    PhoneWorkBudget::Grant held;
};

// "Clip not found." for an id with no row; "Failed to load clip: {}" for other failures.
Result<HeldDetail> load_sync_clip_detail(const std::filesystem::path& db_path, std::int64_t id,
                                         PhoneWork& work);

}  // namespace tavrinel::sync_server
