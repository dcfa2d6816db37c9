// What the phone requests of all connections share: the byte budget for decoded images and
// built replies, and the list thumbnails kept by content.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sync_server/phone_work_budget.h"
#include "sync_server/thumbnail_cache.h"

namespace tavrinel::sync_server {

// Half the memory that phones may make the program take beyond its own.
inline constexpr std::uint64_t kPhoneWorkBytes = std::uint64_t{512} << 20;
// About a hundred full pages of thumbnails.
inline constexpr std::size_t kThumbnailCacheBytes = std::size_t{16} << 20;

struct PhoneWork {
    explicit PhoneWork(std::uint64_t budget_bytes = kPhoneWorkBytes,
                       std::size_t thumbnail_bytes = kThumbnailCacheBytes)
        : budget(budget_bytes), thumbnails(thumbnail_bytes) {}
    PhoneWorkBudget budget;
    ThumbnailCache thumbnails;
};

}  // namespace tavrinel::sync_server
