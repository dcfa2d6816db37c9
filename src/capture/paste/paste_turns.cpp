// Ticket-ordered turns: a counter of turns taken and one of turns released.
// The holder of ticket n may proceed once n turns have been released.
#include "capture/paste/paste_turns.h"

namespace tavrinel::capture::paste {

void PasteTurns::Turn::release() {
    if (owner_ == nullptr)
        return;
    {
        std::lock_guard<std::mutex> held(owner_->mutex_);
        ++owner_->serving_;
    }
    owner_->changed_.notify_all();
    owner_ = nullptr;
}

std::optional<PasteTurns::WorkerLease> PasteTurns::Turn::lease_worker() {
    if (owner_ == nullptr)
        return std::nullopt;
    std::lock_guard<std::mutex> held(owner_->mutex_);
    ++owner_->workers_;
    return WorkerLease(owner_);
}

PasteTurns::WorkerLease::~WorkerLease() {
    if (owner_ == nullptr)
        return;
    {
        std::lock_guard<std::mutex> held(owner_->mutex_);
        --owner_->workers_;
    }
    owner_->changed_.notify_all();
}

PasteTurns::Turn PasteTurns::take() {
    std::unique_lock<std::mutex> held(mutex_);
    const std::uint64_t ticket = next_ticket_++;
    changed_.wait(held, [&] { return serving_ == ticket; });
    return Turn(this);
}

void PasteTurns::wait_until_idle() {
    std::unique_lock<std::mutex> held(mutex_);
    changed_.wait(held, [&] { return serving_ == next_ticket_ && workers_ == 0; });
}

}  // namespace tavrinel::capture::paste
