// The places for phone connections in one run: how many are open, and how many from each
// address have not yet shown the run's token, so that no address can take every place.
#pragma once

#include <cstddef>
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

    // One connection's place; given back when it ends.
    class Place {
      public:
        Place(Place&& other) noexcept;
        Place& operator=(Place&&) = delete;
        Place(const Place&) = delete;
        Place& operator=(const Place&) = delete;
        ~Place();
        // The connection showed the token: it no longer counts against its address.
        void mark_paired();

      private:
        friend class SyncConnectionPlaces;
        Place(std::shared_ptr<SyncConnectionPlaces> places, std::string host)
            : places_(std::move(places)), host_(std::move(host)) {}
        std::shared_ptr<SyncConnectionPlaces> places_;
        std::string host_;
        bool unpaired_ = true;
    };

    // A place for a new unpaired connection from `host`, or none when every place is taken or
    // `host` already holds its share of unpaired ones.
    static std::optional<Place> take(const std::shared_ptr<SyncConnectionPlaces>& places,
                                     const std::string& host);

  private:
    struct Counts {
        std::size_t open = 0;
        std::map<std::string, std::size_t> unpaired;  // only hosts with at least one
    };
    void release_unpaired(Counts& counts, const std::string& host);

    const std::size_t most_open_;
    const std::size_t most_unpaired_per_host_;
    Guarded<Counts> counts_;
};

}  // namespace tavrinel::sync_server
