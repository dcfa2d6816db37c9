// Tickets keep the order: the oldest waiting request is served first, so a large one is not
// passed for ever by smaller ones that would fit.
#include "sync_server/phone_work_budget.h"

#include <algorithm>
#include <utility>

namespace tavrinel::sync_server {

PhoneWorkBudget::Grant::Grant(Grant&& other) noexcept
    : owner_(std::exchange(other.owner_, nullptr)), bytes_(std::exchange(other.bytes_, 0)) {}

PhoneWorkBudget::Grant& PhoneWorkBudget::Grant::operator=(Grant&& other) noexcept {
    if (this != &other) {
        release();
        owner_ = std::exchange(other.owner_, nullptr);
        bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
}

void PhoneWorkBudget::Grant::shrink_to(std::uint64_t bytes) {
    if (owner_ == nullptr || bytes >= bytes_)
        return;
    owner_->give_back(bytes_ - bytes);
    bytes_ = bytes;
}

PhoneWorkBudget::Grant PhoneWorkBudget::acquire(std::uint64_t bytes) {
    if (bytes == 0)
        return Grant(this, 0);
    std::unique_lock<std::mutex> lock(mutex_);
    const std::uint64_t ticket = next_ticket_++;
    changed_.wait(lock, [&] {
        return ticket == serving_ && (held_ == 0 || bytes <= limit_ - std::min(held_, limit_));
    });
    ++serving_;
    held_ += bytes;
    lock.unlock();
    // The next ticket may fit as well.
    changed_.notify_all();
    return Grant(this, bytes);
}

std::uint64_t PhoneWorkBudget::held() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return held_;
}

std::size_t PhoneWorkBudget::waiting() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<std::size_t>(next_ticket_ - serving_);
}

void PhoneWorkBudget::give_back(std::uint64_t bytes) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ -= bytes;
    }
    changed_.notify_all();
}

}  // namespace tavrinel::sync_server
