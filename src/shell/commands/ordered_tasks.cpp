// One drainer at a time: it runs the queued tasks until none is left, then ends; the next
// queue() starts another.
#include "shell/commands/ordered_tasks.h"

#include <utility>

namespace tavrinel::shell::commands {

Status OrderedTasks::queue(platform::App& app, platform::Task task) {
    std::lock_guard<std::mutex> held(mutex_);
    if (!draining_) {
        // Started under the lock: the drainer waits for it, and finds the task queued.
        TAVRINEL_CHECK(app.spawn_async([self = shared_from_this()] { self->drain(); }));
        draining_ = true;
    }
    tasks_.push_back(std::move(task));
    return ok_status();
}

void OrderedTasks::drain() {
    for (;;) {
        platform::Task task;
        {
            std::lock_guard<std::mutex> held(mutex_);
            if (tasks_.empty()) {
                draining_ = false;
                return;
            }
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
    }
}

std::shared_ptr<OrderedTasks> ordered_tasks(platform::App& app) {
    if (auto found = app.states().find<OrderedTasks>())
        return found;
    app.states().manage(std::make_shared<OrderedTasks>());
    return app.states().find<OrderedTasks>();
}

}  // namespace tavrinel::shell::commands
