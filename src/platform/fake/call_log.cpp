// Recording and failure injection for the fake backend.
// Entry names are "<service>.<method>"; details are free text.
#include "platform/fake/call_log.h"

namespace tavrinel::platform::fake {

// Stores "name(detail)", or the bare name when detail is empty; e.g. record("clipboard.write",
// "abc") stores "clipboard.write(abc)". The text is built before locking, so the lock covers only
// the append.
void CallLog::record(std::string_view name, std::string_view detail) {
    std::string entry(name);
    if (!detail.empty()) {
        entry += '(';
        entry += detail;
        entry += ')';
    }
    std::lock_guard<std::mutex> held(mutex_);
    entries_.push_back(std::move(entry));
}

// Returns a copy taken under the lock, so a caller can read it while other threads keep recording.
std::vector<std::string> CallLog::entries() const {
    std::lock_guard<std::mutex> held(mutex_);
    return entries_;
}

// Matches only the part before "(", so "keys.type" finds "keys.type(hi)" but not
// "keys.type_units(hi)".
std::vector<std::string> CallLog::entries_named(std::string_view name) const {
    std::lock_guard<std::mutex> held(mutex_);
    std::vector<std::string> found;
    for (const auto& entry : entries_) {
        if (name_of(entry) == name)
            found.push_back(entry);
    }
    return found;
}

bool CallLog::contains(std::string_view name) const {
    return index_of(name).has_value();
}

// Position of the earliest matching entry, letting a caller compare the order of two calls.
std::optional<std::size_t> CallLog::index_of(std::string_view name) const {
    std::lock_guard<std::mutex> held(mutex_);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (name_of(entries_[i]) == name)
            return i;
    }
    return std::nullopt;
}

void CallLog::clear() {
    std::lock_guard<std::mutex> held(mutex_);
    entries_.clear();
}

// Setting the same name again replaces its error text.
void CallLog::set_failure(std::string_view name, std::string error) {
    std::lock_guard<std::mutex> held(mutex_);
    failures_[std::string(name)] = std::move(error);
}

void CallLog::clear_failure(std::string_view name) {
    std::lock_guard<std::mutex> held(mutex_);
    failures_.erase(std::string(name));
}

std::optional<std::string> CallLog::failure(std::string_view name) const {
    std::lock_guard<std::mutex> held(mutex_);
    auto found = failures_.find(std::string(name));
    if (found == failures_.end())
        return std::nullopt;
    return found->second;
}

void CallLog::hold(std::string_view name) {
    std::lock_guard<std::mutex> held(mutex_);
    // try_emplace leaves an existing hold and its waiter count untouched.
    holds_.try_emplace(std::string(name), 0);
}

void CallLog::release(std::string_view name) {
    {
        std::lock_guard<std::mutex> held(mutex_);
        holds_.erase(std::string(name));
    }
    // Notifies after unlocking; every waiter on this name sees it erased and returns.
    holds_changed_.notify_all();
}

// Counts waits that found the hold; 0 once released, since release erases the count.
int CallLog::held_calls(std::string_view name) const {
    std::lock_guard<std::mutex> held(mutex_);
    auto found = holds_.find(std::string(name));
    return found == holds_.end() ? 0 : found->second;
}

// Returns at once when the name is not held; otherwise counts itself and blocks until release
// erases the name.
void CallLog::wait_while_held(std::string_view name) {
    const std::string key(name);
    std::unique_lock<std::mutex> held(mutex_);
    auto found = holds_.find(key);
    if (found == holds_.end())
        return;
    ++found->second;
    holds_changed_.wait(held, [&] { return !holds_.contains(key); });
}

std::string_view CallLog::name_of(std::string_view entry) {
    // With no "(", find gives npos and substr keeps the whole entry.
    return entry.substr(0, entry.find('('));
}

}  // namespace tavrinel::platform::fake
