// Entries in the making hold no value and are never evicted; ready ones are evicted from the
// least recently used end until the kept bytes are within the bound.
#include "sync_server/thumbnail_cache.h"

#include <utility>

namespace tavrinel::sync_server {
namespace {

// What a kept entry costs beside its texts (map node, list node, bookkeeping).
constexpr std::size_t kEntryOverhead = 160;

}  // namespace

Result<ThumbnailCache::Thumbnail> ThumbnailCache::get_or_make(
    const std::string& key, const std::function<Result<Thumbnail>()>& make) {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            auto found = entries_.find(key);
            if (found == entries_.end()) {
                entries_.emplace(key, Entry{});
                ++made_;
                break;
            }
            if (found->second.ready) {
                recent_.splice(recent_.begin(), recent_, found->second.recent);
                return found->second.value;
            }
            changed_.wait(lock);
        }
    }
    Result<Thumbnail> made = make();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (made)
            keep(key, *made);
        else
            entries_.erase(key);
    }
    changed_.notify_all();
    return made;
}

std::uint64_t ThumbnailCache::made() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return made_;
}

void ThumbnailCache::keep(const std::string& key, Thumbnail value) {
    Entry& entry = entries_.at(key);
    entry.bytes = key.size() + (value ? value->size() : 0) + kEntryOverhead;
    entry.value = std::move(value);
    entry.ready = true;
    recent_.push_front(key);
    entry.recent = recent_.begin();
    bytes_ += entry.bytes;
    while (bytes_ > max_bytes_ && !recent_.empty()) {
        auto oldest = entries_.find(recent_.back());
        bytes_ -= oldest->second.bytes;
        entries_.erase(oldest);
        recent_.pop_back();
    }
}

}  // namespace tavrinel::sync_server
