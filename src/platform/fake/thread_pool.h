// A pool of real worker threads for the fake's async and blocking pools.
// Grows by one thread whenever no worker is idle, up to its limit; joins all on destruction.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tavrinel::platform::fake {

class ThreadPool {
  public:
    explicit ThreadPool(std::size_t max_threads);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Queues `task`; a task that throws is dropped and its worker goes on.
    void submit(std::function<void()> task);
    // Blocks until the queue is empty and no task runs.
    void wait_idle();
    // Whether nothing is queued or running now.
    bool idle() const;
    std::size_t thread_count() const;

  private:
    void work();

    const std::size_t max_threads_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::thread> threads_;
    std::size_t idle_workers_ = 0;
    std::size_t running_ = 0;
    bool stopping_ = false;
};

}  // namespace tavrinel::platform::fake
