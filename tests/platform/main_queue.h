// A stand-in for the main loop in host tests: posted tasks are queued and run by the test
// thread, one at a time.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

#include "common/result.h"
#include "platform/api/app.h"

namespace tavrinel::test {

class MainQueue {
  public:
    std::function<Status(platform::Task)> poster() {
        return [this](platform::Task task) {
            std::lock_guard<std::mutex> held(mutex_);
            tasks_.push_back(std::move(task));
            ready_.notify_all();
            return ok_status();
        };
    }
    // Waits for the next task and runs it on the calling thread.
    void run_one() {
        std::unique_lock<std::mutex> held(mutex_);
        ready_.wait(held, [&] { return !tasks_.empty(); });
        platform::Task task = std::move(tasks_.front());
        tasks_.pop_front();
        held.unlock();
        task();
    }
    std::size_t pending() {
        std::lock_guard<std::mutex> held(mutex_);
        return tasks_.size();
    }

  private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<platform::Task> tasks_;
};

}  // namespace tavrinel::test
