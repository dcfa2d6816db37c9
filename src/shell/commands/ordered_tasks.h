// Runs tasks off the event loop one at a time, in the order they were queued: the commands
// that write the clipboard keep the order in which the page called them.
#pragma once

#include <deque>
#include <memory>
#include <mutex>

#include "common/result.h"
#include "platform/api/app.h"

namespace tavrinel::shell::commands {

class OrderedTasks : public std::enable_shared_from_this<OrderedTasks> {
  public:
    // Queues `task` behind every earlier one; a drainer on the async pool runs them. Fails with
    // the pool's text when no drainer can be started, and then `task` is not queued.
    Status queue(platform::App& app, platform::Task task);

  private:
    void drain();

    std::mutex mutex_;  // guards tasks_ and draining_
    std::deque<platform::Task> tasks_;
    bool draining_ = false;
};

// The application's one queue, made on first use. Main thread.
std::shared_ptr<OrderedTasks> ordered_tasks(platform::App& app);

}  // namespace tavrinel::shell::commands
