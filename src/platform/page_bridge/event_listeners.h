// The event subscriptions the page holds ("builtin:event.listen"), by event name. Ids are
// unique for the life of the bridge. Main thread only.
#pragma once

#include <map>
#include <set>
#include <string>

namespace tavrinel::platform::page_bridge {

class EventListeners {
  public:
    // Records a subscription to `event` and returns its id.
    long long listen(const std::string& event);
    // Ends subscription `id` of `event`; unknown ones are ignored.
    void unlisten(const std::string& event, long long id);

  private:
    std::map<std::string, std::set<long long>> by_event_;
    long long next_id_ = 1;
};

}  // namespace tavrinel::platform::page_bridge
