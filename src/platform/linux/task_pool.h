// Worker threads for the async and blocking pools of the desktop host: queued tasks run in order
// of arrival on a small set of threads that are reused, at most `worker_count` of them.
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

// Invariants, under the mutex:
//  1. `idle` counts the workers that are not running a task: waiting, about to take one, or
//     releasing memory after one.
//  2. A task is queued on a new worker only when the idle workers are fewer than the queued
//     tasks and fewer than `worker_count` workers were started.
//  3. A worker that finishes a task with nothing queued returns the freed heap memory to the
//     system before it waits, so memory after a large job falls back to about where it was.
class TaskPool {
  public:
    explicit TaskPool(std::size_t worker_count);
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    // Queues `task`; fails when no worker exists and none can be started.
    Status spawn(std::function<void()> task);

    // Workers started so far, and those of them not running a task.
    std::size_t started() const;
    std::size_t idle() const;

  private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<std::function<void()>> queue;
        std::size_t idle = 0;
        bool stopping = false;
    };
    static void work(std::shared_ptr<Shared> shared);

    std::size_t worker_count_;
    std::size_t started_ = 0;
    std::shared_ptr<Shared> shared_;
};

}  // namespace tavrinel::platform::linux_host
