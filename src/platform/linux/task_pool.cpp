// Worker threads for the async and blocking pools of the desktop host.
// A destroyed pool stops its workers once the queue is drained.
#include "platform/linux/task_pool.h"

#include <system_error>
#include <thread>

namespace tavrinel::platform::linux_host {

TaskPool::TaskPool(size_t worker_count)
    : worker_count_(worker_count == 0 ? 1 : worker_count), shared_(std::make_shared<Shared>()) {}

TaskPool::~TaskPool() {
    std::lock_guard<std::mutex> held(shared_->mutex);
    shared_->stopping = true;
    shared_->wake.notify_all();
}

Status TaskPool::spawn(std::function<void()> task) {
    std::lock_guard<std::mutex> held(shared_->mutex);
    if (started_ < worker_count_) {
        try {
            std::thread(work, shared_).detach();
        } catch (const std::system_error& error) {
            if (started_ == 0)
                return fail(std::string("failed to start a worker: ") + error.what());
        }
        ++started_;
    }
    shared_->queue.push_back(std::move(task));
    shared_->wake.notify_one();
    return ok_status();
}

void TaskPool::work(std::shared_ptr<Shared> shared) {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> held(shared->mutex);
            shared->wake.wait(held, [&] { return shared->stopping || !shared->queue.empty(); });
            if (shared->queue.empty())
                return;
            task = std::move(shared->queue.front());
            shared->queue.pop_front();
        }
        task();
    }
}

}  // namespace tavrinel::platform::linux_host
