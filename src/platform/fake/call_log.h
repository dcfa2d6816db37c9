// The fake backend's record of every platform call, in order, and its injected failures.
// Thread-safe: calls from worker threads are recorded in the order they take the lock.
#pragma once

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

  private:
    static std::string_view name_of(std::string_view entry);

    mutable std::mutex mutex_;
    std::vector<std::string> entries_;
    std::unordered_map<std::string, std::string> failures_;
};

}  // namespace tavrinel::platform::fake
