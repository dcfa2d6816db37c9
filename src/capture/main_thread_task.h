// Run-and-wait on the main thread: a task handed to the host's post_to_main whose single
// result the caller waits for without a time limit.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "common/result.h"
#include "platform/api/app.h"

namespace tavrinel::capture {

inline constexpr const char* kMainThreadNoResultMessage =
    "The main-thread clipboard task did not return a result.";

// Runs `task` on the main thread (at once when already there) and gives its result: the
// host's text when it cannot be posted, kMainThreadNoResultMessage when the task is dropped
// without having run.
template <class T>
Result<T> run_on_main_thread_and_wait(platform::App& app, std::function<Result<T>()> task) {
    struct Channel {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<Result<T>> result;
        bool closed = false;
    };
    // Closes the channel when the task is destroyed, whether it ran or not.
    struct Sender {
        std::shared_ptr<Channel> channel;
        ~Sender() {
            std::lock_guard<std::mutex> held(channel->mutex);
            channel->closed = true;
            channel->done.notify_all();
        }
    };
    auto channel = std::make_shared<Channel>();
    auto sender = std::make_shared<Sender>(Sender{channel});
    Status posted = app.post_to_main([sender, task = std::move(task)] {
        Result<T> result = task();
        std::lock_guard<std::mutex> held(sender->channel->mutex);
        sender->channel->result.emplace(std::move(result));
    });
    sender.reset();
    if (!posted.ok())
        return std::move(posted).take_error();
    std::unique_lock<std::mutex> held(channel->mutex);
    channel->done.wait(held, [&] { return channel->closed || channel->result.has_value(); });
    if (!channel->result)
        return fail(kMainThreadNoResultMessage);
    return std::move(*channel->result);
}

}  // namespace tavrinel::capture
