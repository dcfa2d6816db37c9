// Ticket-ordered turns: a counter of turns taken and one of turns released.
// The holder of ticket n may proceed once n turns have been released.
#include "capture/paste/paste_turns.h"

namespace tavrinel::capture::paste {

PasteTurns::PasteTurns() : shared_(std::make_shared<Shared>()) {}

void PasteTurns::Turn::release() {
    // Moved out first: the local reference keeps the state alive until the notify is done.
    const std::shared_ptr<Shared> shared = std::move(shared_);
    if (shared == nullptr)
        return;
    {
        std::lock_guard<std::mutex> held(shared->mutex);
        ++shared->serving;
    }
    shared->changed.notify_all();
}

std::optional<PasteTurns::WorkerLease> PasteTurns::Turn::lease_worker() {
    if (shared_ == nullptr)
        return std::nullopt;
    std::lock_guard<std::mutex> held(shared_->mutex);
    ++shared_->workers;
    return WorkerLease(shared_);
}

PasteTurns::WorkerLease::~WorkerLease() {
    if (shared_ == nullptr)
        return;
    {
        std::lock_guard<std::mutex> held(shared_->mutex);
        --shared_->workers;
    }
    shared_->changed.notify_all();
}

PasteTurns::Turn PasteTurns::take() {
    std::unique_lock<std::mutex> held(shared_->mutex);
    const std::uint64_t ticket = shared_->next_ticket++;
    shared_->changed.wait(held, [&] { return shared_->serving == ticket; });
    return Turn(shared_);
}

void PasteTurns::wait_until_idle() {
    std::unique_lock<std::mutex> held(shared_->mutex);
    shared_->changed.wait(
        held, [&] { return shared_->serving == shared_->next_ticket && shared_->workers == 0; });
}

}  // namespace tavrinel::capture::paste
