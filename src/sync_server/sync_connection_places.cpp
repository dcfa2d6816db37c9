// Place counting under one lock; a place is taken by the listener and given back by the
// connection thread that held it.
#include "sync_server/sync_connection_places.h"

#include <utility>

namespace tavrinel::sync_server {

SyncConnectionPlaces::Place::Place(Place&& other) noexcept
    : places_(std::move(other.places_)),
      host_(std::move(other.host_)),
      unpaired_(std::exchange(other.unpaired_, false)) {}

SyncConnectionPlaces::Place::~Place() {
    if (!places_)
        return;
    auto counts = places_->counts_.lock_ignoring_poison();
    --counts->open;
    if (unpaired_)
        places_->release_unpaired(*counts, host_);
}

void SyncConnectionPlaces::Place::mark_paired() {
    if (!places_ || !unpaired_)
        return;
    unpaired_ = false;
    auto counts = places_->counts_.lock_ignoring_poison();
    places_->release_unpaired(*counts, host_);
}

std::optional<SyncConnectionPlaces::Place> SyncConnectionPlaces::take(
    const std::shared_ptr<SyncConnectionPlaces>& places, const std::string& host) {
    auto counts = places->counts_.lock_ignoring_poison();
    auto found = counts->unpaired.find(host);
    std::size_t from_host = found == counts->unpaired.end() ? 0 : found->second;
    if (counts->open >= places->most_open_ || from_host >= places->most_unpaired_per_host_)
        return std::nullopt;
    ++counts->open;
    ++counts->unpaired[host];
    return Place(places, host);
}

void SyncConnectionPlaces::release_unpaired(Counts& counts, const std::string& host) {
    auto found = counts.unpaired.find(host);
    if (found != counts.unpaired.end() && --found->second == 0)
        counts.unpaired.erase(found);
}

}  // namespace tavrinel::sync_server
