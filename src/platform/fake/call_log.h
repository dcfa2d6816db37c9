// The fake backend's record of every platform call, in order, and its injected failures.
// Thread-safe: calls from worker threads are recorded in the order they take the lock.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tavrinel::platform::fake {

class CallLog {
  public:
    // Appends "name" or "name(detail)".
    void record(std::string_view name, std::string_view detail = {});

    // Every entry so far, e.g. "window.show" or "clipboard.write_text(hello)".
    std::vector<std::string> entries() const;
    // Entries whose name (the part before "(") is `name`.
    std::vector<std::string> entries_named(std::string_view name) const;
    // Whether any entry's name is `name`.
    bool contains(std::string_view name) const;
    // Position of the first entry named `name`; none when there is none.
    std::optional<std::size_t> index_of(std::string_view name) const;
    void clear();

    // Makes every later call named `name` fail with `error` until cleared.
    void set_failure(std::string_view name, std::string error);
    void clear_failure(std::string_view name);
    // The injected error for `name`, if any.
    std::optional<std::string> failure(std::string_view name) const;

    // Makes every later call named `name` wait inside the call, as a slow system step does,
    // until released; other calls go on meanwhile.
    void hold(std::string_view name);
    void release(std::string_view name);
    // How many calls named `name` wait on a hold now.
    int held_calls(std::string_view name) const;
    // Waits while `name` is held; the fakes call it on entering each call.
    void wait_while_held(std::string_view name);

  private:
    static std::string_view name_of(std::string_view entry);

    mutable std::mutex mutex_;
    std::vector<std::string> entries_;
    std::unordered_map<std::string, std::string> failures_;
    std::condition_variable holds_changed_;
    // Held names, each with the count of calls waiting on it.
    std::unordered_map<std::string, int> holds_;
};

}  // namespace tavrinel::platform::fake
