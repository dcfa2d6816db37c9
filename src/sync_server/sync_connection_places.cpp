// Place keeping under one lock. A place is taken by the listener and given back by the
// connection thread that held it, or handed by the listener to a newer connection; either way
// it leaves the holders exactly once, so its count is given back once.
#include "sync_server/sync_connection_places.h"

#include <algorithm>
#include <utility>

namespace tavrinel::sync_server {

SyncConnectionPlaces::Place::Place(Place&& other) noexcept
    : places_(std::move(other.places_)), id_(other.id_), paired_(other.paired_) {}

SyncConnectionPlaces::Place::~Place() {
    if (places_)
        places_->holders_.lock_ignoring_poison()->by_age.erase(id_);
}

void SyncConnectionPlaces::Place::mark_paired() {
    if (!places_ || paired_)
        return;
    paired_ = true;
    auto holders = places_->holders_.lock_ignoring_poison();
    auto found = holders->by_age.find(id_);
    if (found == holders->by_age.end())
        return;
    found->second.unpaired = false;
    found->second.end = nullptr;
}

std::optional<SyncConnectionPlaces::Place> SyncConnectionPlaces::take(
    const std::shared_ptr<SyncConnectionPlaces>& places, const std::string& host,
    std::function<void()> end) {
    std::function<void()> end_oldest;
    std::uint64_t id = 0;
    {
        auto holders = places->holders_.lock_ignoring_poison();
        auto& by_age = holders->by_age;
        auto from_host = static_cast<std::size_t>(std::count_if(
            by_age.begin(), by_age.end(),
            [&](const auto& entry) { return entry.second.unpaired && entry.second.host == host; }));
        if (from_host >= places->most_unpaired_per_host_)
            return std::nullopt;
        if (by_age.size() >= places->most_open_) {
            auto oldest = std::find_if(by_age.begin(), by_age.end(),
                                       [](const auto& entry) { return entry.second.unpaired; });
            if (oldest == by_age.end())
                return std::nullopt;
            end_oldest = std::move(oldest->second.end);
            by_age.erase(oldest);
        }
        id = ++holders->last_id;
        by_age.emplace(id, Holder{host, true, std::move(end)});
    }
    if (end_oldest)
        end_oldest();
    return Place(places, id);
}

}  // namespace tavrinel::sync_server
