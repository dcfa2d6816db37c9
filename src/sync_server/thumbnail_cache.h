// List thumbnails kept by content, so that each content's image is decoded once while its
// thumbnail stays within the cache's bound (least recently used ones go first).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "common/result.h"

namespace tavrinel::sync_server {

class ThumbnailCache {
  public:
    // A PNG data URL, or none when the content gives no thumbnail.
    using Thumbnail = std::optional<std::string>;

    explicit ThumbnailCache(std::size_t max_bytes) : max_bytes_(max_bytes) {}
    ThumbnailCache(const ThumbnailCache&) = delete;
    ThumbnailCache& operator=(const ThumbnailCache&) = delete;

    // The thumbnail kept under `key`, else the one `make` gives, kept for later requests. One
    // `make` runs for a key at a time: a request for a key in the making waits for it. A
    // failed `make` keeps nothing; its error goes to its own caller, and a waiting request
    // makes the thumbnail itself.
    Result<Thumbnail> get_or_make(const std::string& key,
                                  const std::function<Result<Thumbnail>()>& make);

    // How many times `make` ran.
    std::uint64_t made() const;

  private:
    struct Entry {
        bool ready = false;
        Thumbnail value;
        std::size_t bytes = 0;
        std::list<std::string>::iterator recent;  // valid once ready
    };

    void keep(const std::string& key, Thumbnail value);

    const std::size_t max_bytes_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, Entry> entries_;
    // Ready keys, most recently used first.
    std::list<std::string> recent_;
    std::size_t bytes_ = 0;
    std::uint64_t made_ = 0;
};

}  // namespace tavrinel::sync_server
