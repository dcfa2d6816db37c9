// The two rules that keep the history bounded, expiry by age and the storage limit; neither
// ever removes a favorite. Callers run expiry first, then the limit.
#pragma once

#include <cstdint>
#include <filesystem>

#include "common/result.h"
#include "common/utc_time.h"

namespace tavrinel::store {

// Deletes non-favorites created before now − days × 86400 s (a clip at the cutoff second
// stays). Gives the number deleted; 0 without opening the database when disabled.
Result<std::int64_t> delete_expired_clips(const std::filesystem::path& db_path, std::uint32_t days,
                                          bool enabled);
// The same with an explicit "now", for callers and tests that fix the clock.
Result<std::int64_t> delete_expired_clips_at(const std::filesystem::path& db_path,
                                             std::uint32_t days, bool enabled, SystemTime now);

// Deletes the oldest non-favorites (lower id first among equal times) until at most `limit`
// rows remain or no non-favorite is left. 0 keeps everything without opening the database.
Result<std::int64_t> enforce_clip_storage_limit(const std::filesystem::path& db_path,
                                                std::uint32_t limit);

}  // namespace tavrinel::store
