// A fixed set of worker threads that run queued tasks in order of arrival, started on first use.
// Workers are detached and share the queue's state, so they never outlive what they touch.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "common/result.h"

namespace tavrinel::platform::linux_host {

class TaskPool {
  public:
    explicit TaskPool(size_t worker_count);
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    // Queues `task`; fails when a worker thread cannot be started.
    Status spawn(std::function<void()> task);

  private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<std::function<void()>> queue;
        bool stopping = false;
    };
    static void work(std::shared_ptr<Shared> shared);

    size_t worker_count_;
    size_t started_ = 0;
    std::shared_ptr<Shared> shared_;
};

}  // namespace tavrinel::platform::linux_host
