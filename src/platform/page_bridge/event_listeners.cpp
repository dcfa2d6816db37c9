// Subscriptions by event name; the page itself keeps the handlers and filters deliveries.
#include "platform/page_bridge/event_listeners.h"

namespace tavrinel::platform::page_bridge {

long long EventListeners::listen(const std::string& event) {
    const long long id = next_id_++;
    by_event_[event].insert(id);
    return id;
}

void EventListeners::unlisten(const std::string& event, long long id) {
    auto found = by_event_.find(event);
    if (found != by_event_.end())
        found->second.erase(id);
}

}  // namespace tavrinel::platform::page_bridge
