// A byte budget shared by the connections of one run, and the share of it that one message
// assembler holds for the message it is receiving.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>

namespace tavrinel::sync_server {

class WsByteBudget {
  public:
    explicit WsByteBudget(std::uint64_t limit) : limit_(limit) {}
    std::uint64_t limit() const { return limit_; }
    std::uint64_t used() const { return used_.load(); }
    // Takes `bytes`, or nothing (false) when that would pass the limit.
    bool take(std::uint64_t bytes) {
        std::uint64_t now = used_.load();
        do {
            if (bytes > limit_ - now)
                return false;
        } while (!used_.compare_exchange_weak(now, now + bytes));
        return true;
    }
    void give(std::uint64_t bytes) { used_.fetch_sub(bytes); }

  private:
    const std::uint64_t limit_;
    std::atomic<std::uint64_t> used_{0};
};

// Bytes taken from a budget; given back by release() and when the share ends. Without a
// budget every size is granted.
class WsBudgetShare {
  public:
    WsBudgetShare() = default;
    explicit WsBudgetShare(std::shared_ptr<WsByteBudget> budget) : budget_(std::move(budget)) {}
    WsBudgetShare(WsBudgetShare&& other) noexcept
        : budget_(std::move(other.budget_)), held_(std::exchange(other.held_, 0)) {}
    WsBudgetShare& operator=(WsBudgetShare&& other) noexcept {
        if (this != &other) {
            release();
            budget_ = std::move(other.budget_);
            held_ = std::exchange(other.held_, 0);
        }
        return *this;
    }
    WsBudgetShare(const WsBudgetShare&) = delete;
    WsBudgetShare& operator=(const WsBudgetShare&) = delete;
    ~WsBudgetShare() { release(); }

    // Holds at least `bytes` in all; false, holding what it held, when the budget is short.
    bool grow_to(std::uint64_t bytes) {
        if (!budget_ || bytes <= held_)
            return true;
        if (!budget_->take(bytes - held_))
            return false;
        held_ = bytes;
        return true;
    }
    // The budget's limit; 0 without a budget.
    std::uint64_t limit() const { return budget_ ? budget_->limit() : 0; }
    void release() {
        if (budget_ && held_ > 0)
            budget_->give(std::exchange(held_, 0));
    }

  private:
    std::shared_ptr<WsByteBudget> budget_;
    std::uint64_t held_ = 0;
};

}  // namespace tavrinel::sync_server
