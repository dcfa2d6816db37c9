// Run-and-wait on the main thread: a task handed to the host's post_to_main whose single
// result the caller waits for without a time limit.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "common/one_shot_channel.h"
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
    auto [sender, receiver] = OneShotChannel<Result<T>>::open();
    // The task owns the sending side: dropping the task unrun closes the channel.
    auto owned = std::make_shared<typename OneShotChannel<Result<T>>::Sender>(std::move(sender));
    Status posted = app.post_to_main([owned, task = std::move(task)] { owned->send(task()); });
    owned.reset();
    if (!posted.ok())
        return std::move(posted).take_error();
    std::optional<Result<T>> result = receiver.receive();
    if (!result)
        return fail(kMainThreadNoResultMessage);
    return std::move(*result);
}

}  // namespace tavrinel::capture
