// Worker threads for the async and blocking pools of the desktop host, started only when every
// worker is busy. A destroyed pool stops its workers once the queue is drained.
#include "platform/linux/task_pool.h"

#include <system_error>
#include <thread>

#include "platform/linux/heap_release.h"

namespace tavrinel::platform::linux_host {

TaskPool::TaskPool(std::size_t worker_count)
    : worker_count_(worker_count == 0 ? 1 : worker_count), shared_(std::make_shared<Shared>()) {}

TaskPool::~TaskPool() {
    std::lock_guard<std::mutex> held(shared_->mutex);
    shared_->stopping = true;
    shared_->wake.notify_all();
}

Status TaskPool::spawn(std::function<void()> task) {
    std::lock_guard<std::mutex> held(shared_->mutex);
    shared_->queue.push_back(std::move(task));
    if (shared_->idle < shared_->queue.size() && started_ < worker_count_) {
        try {
            std::thread(work, shared_).detach();
            ++started_;
            ++shared_->idle;
        } catch (const std::system_error& error) {
            if (started_ == 0) {
                shared_->queue.pop_back();
                return fail(std::string("failed to start a worker: ") + error.what());
            }
        }
    }
    shared_->wake.notify_one();
    return ok_status();
}

std::size_t TaskPool::started() const {
    std::lock_guard<std::mutex> held(shared_->mutex);
    return started_;
}

std::size_t TaskPool::idle() const {
    std::lock_guard<std::mutex> held(shared_->mutex);
    return shared_->idle;
}

void TaskPool::work(std::shared_ptr<Shared> shared) {
    std::unique_lock<std::mutex> held(shared->mutex);
    for (;;) {
        shared->wake.wait(held, [&] { return shared->stopping || !shared->queue.empty(); });
        if (shared->queue.empty())
            return;
        std::function<void()> task = std::move(shared->queue.front());
        shared->queue.pop_front();
        --shared->idle;
        held.unlock();
        task();
        task = nullptr;  // what the task captured is freed before the heap is trimmed
        held.lock();
        ++shared->idle;
        if (shared->queue.empty()) {
            held.unlock();
            release_free_heap_memory();
            held.lock();
        }
    }
}

}  // namespace tavrinel::platform::linux_host
