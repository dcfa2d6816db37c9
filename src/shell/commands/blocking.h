// Runs the slow part of an async command on the blocking pool and waits for it.
// Call it from an async task, never from the main thread.
#pragma once

#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <string>

#include "common/result.h"
#include "platform/api/app.h"

namespace tavrinel::shell::commands {

inline constexpr const char* kBlockingJobFailedMessage = "The background job failed: ";

// The job's result; an error when it could not be started or ended by an exception.
template <class T>
Result<T> run_blocking(platform::App& app, std::function<Result<T>()> job) {
    auto promise = std::make_shared<std::promise<Result<T>>>();
    std::future<Result<T>> done = promise->get_future();
    Status started = app.spawn_blocking([promise, job = std::move(job)] {
        try {
            promise->set_value(job());
        } catch (const std::exception& error) {
            promise->set_value(fail(kBlockingJobFailedMessage + std::string(error.what())));
        } catch (...) {
            promise->set_value(fail(kBlockingJobFailedMessage + std::string("unknown error")));
        }
    });
    if (!started.ok())
        return std::move(started).take_error();
    return done.get();
}

}  // namespace tavrinel::shell::commands
