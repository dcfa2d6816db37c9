// One paste at a time: a paste takes a turn before it writes the clipboard and its worker
// gives the turn back once its keys are sent, so two pastes never mix content or keystrokes.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace tavrinel::capture::paste {

class PasteTurns {
    struct Shared;

  public:
    PasteTurns();
    PasteTurns(const PasteTurns&) = delete;
    PasteTurns& operator=(const PasteTurns&) = delete;

    // Counts one running worker until destroyed; keeps wait_until_idle() waiting. Movable.
    class WorkerLease {
      public:
        WorkerLease(WorkerLease&& other) noexcept = default;
        WorkerLease& operator=(WorkerLease&&) = delete;
        WorkerLease(const WorkerLease&) = delete;
        WorkerLease& operator=(const WorkerLease&) = delete;
        ~WorkerLease();

      private:
        friend class PasteTurns;
        explicit WorkerLease(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
        std::shared_ptr<Shared> shared_;
    };

    // A held turn; released when destroyed. Movable.
    class Turn {
      public:
        Turn(Turn&& other) noexcept = default;
        Turn& operator=(Turn&&) = delete;
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        ~Turn() { release(); }
        void release();
        // A lease for the worker that will hold this turn; none once the turn was released.
        std::optional<WorkerLease> lease_worker();

      private:
        friend class PasteTurns;
        explicit Turn(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
        std::shared_ptr<Shared> shared_;
    };

    // Blocks until every earlier turn has been released; turns are served in the order taken.
    Turn take();
    // Blocks until no turn is held or waiting and every leased worker has ended.
    void wait_until_idle();

  private:
    // Turns and leases share ownership, so a releaser still holds the condition variable it
    // notifies after unlocking, even when the waiter has returned and destroyed PasteTurns.
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::uint64_t next_ticket = 0;
        std::uint64_t serving = 0;
        int workers = 0;
    };
    std::shared_ptr<Shared> shared_;
};

}  // namespace tavrinel::capture::paste
