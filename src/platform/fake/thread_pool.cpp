// Worker threads that take tasks from one queue.
// Idle workers wait on a condition variable; the destructor drains the queue first.
#include "platform/fake/thread_pool.h"

namespace tavrinel::platform::fake {

// A limit of 0 is raised to 1, so at least one worker can ever run tasks.
ThreadPool::ThreadPool(std::size_t max_threads)
    : max_threads_(max_threads == 0 ? 1 : max_threads) {}

// Workers act on stopping_ only once the queue is empty, so tasks queued before destruction still
// run before the joins return.
ThreadPool::~ThreadPool() {
    {
        std::lock_guard<std::mutex> held(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& thread : threads_)
        thread.join();
}

void ThreadPool::submit(std::function<void()> task) {
    std::lock_guard<std::mutex> held(mutex_);
    queue_.push_back(std::move(task));
    // A thread is added only when queued tasks outnumber idle workers: with one idle worker and
    // two queued tasks a second thread starts, if under max_threads_.
    if (idle_workers_ < queue_.size() && threads_.size() < max_threads_) {
        threads_.emplace_back([this] { work(); });
    }
    wake_.notify_one();
}

void ThreadPool::wait_idle() {
    std::unique_lock<std::mutex> held(mutex_);
    idle_.wait(held, [this] { return queue_.empty() && running_ == 0; });
}

bool ThreadPool::idle() const {
    std::lock_guard<std::mutex> held(mutex_);
    return queue_.empty() && running_ == 0;
}

std::size_t ThreadPool::thread_count() const {
    std::lock_guard<std::mutex> held(mutex_);
    return threads_.size();
}

void ThreadPool::work() {
    std::unique_lock<std::mutex> held(mutex_);
    for (;;) {
        ++idle_workers_;
        wake_.wait(held, [this] { return stopping_ || !queue_.empty(); });
        --idle_workers_;
        if (queue_.empty())
            return;  // stopping with nothing left
        auto task = std::move(queue_.front());
        queue_.pop_front();
        ++running_;
        held.unlock();
        try {
            task();
        } catch (...) {
            // A failed task ends only itself.
        }
        // Destroys the task, and what it captured, before the lock is retaken.
        task = nullptr;
        held.lock();
        --running_;
        // Idle waiters wake only when the last running task finishes with nothing queued.
        if (queue_.empty() && running_ == 0)
            idle_.notify_all();
    }
}

}  // namespace tavrinel::platform::fake
