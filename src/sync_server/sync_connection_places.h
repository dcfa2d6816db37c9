// The places for phone connections in one run: how many are open, and how many from each
// address have not yet shown the run's token, so that no address can take every place and no
// set of addresses can keep out a phone that shows the token at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "common/guarded.h"

namespace tavrinel::sync_server {

class SyncConnectionPlaces {
  public:
    // At most `most_open` connections at once, of which at most `most_unpaired_per_host` from
    // one address that have not shown the token.
    SyncConnectionPlaces(std::size_t most_open, std::size_t most_unpaired_per_host)
        : most_open_(most_open), most_unpaired_per_host_(most_unpaired_per_host) {}

    // One connection's place; given back when it ends, unless a newer connection took it.
    class Place {
      public:
        Place(Place&& other) noexcept;
        Place& operator=(Place&&) = delete;
        Place(const Place&) = delete;
        Place& operator=(const Place&) = delete;
        ~Place();
        // The connection showed the token: it no longer counts against its address, and no
        // newer connection takes its place.
        void mark_paired();

      private:
        friend class SyncConnectionPlaces;
        Place(std::shared_ptr<SyncConnectionPlaces> places, std::uint64_t id)
            : places_(std::move(places)), id_(id) {}
        std::shared_ptr<SyncConnectionPlaces> places_;
        std::uint64_t id_ = 0;
        bool paired_ = false;
    };

    // A place for a new connection from `host` that has not shown the token. When every place
    // is taken, the oldest connection that has not shown the token loses its place to it, and
    // its `end` is called (from this thread, once, after the place is gone): `end` must make
    // that connection end without waiting for it. None when `host` already holds its share of
    // unpaired places, or when every place is held by a connection that showed the token.
    static std::optional<Place> take(const std::shared_ptr<SyncConnectionPlaces>& places,
                                     const std::string& host, std::function<void()> end);

  private:
    struct Holder {
        std::string host;
        bool unpaired = true;
        std::function<void()> end;  // only while unpaired
    };
    struct Holders {
        std::uint64_t last_id = 0;
        std::map<std::uint64_t, Holder> by_age;  // ids rise with every place taken
    };

    const std::size_t most_open_;
    const std::size_t most_unpaired_per_host_;
    Guarded<Holders> holders_;
};

}  // namespace tavrinel::sync_server
