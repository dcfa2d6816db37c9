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
  public:
    // Counts one running worker until destroyed; keeps wait_until_idle() waiting. Movable.
    class WorkerLease {
      public:
        WorkerLease(WorkerLease&& other) noexcept : owner_(std::exchange(other.owner_, nullptr)) {}
        WorkerLease& operator=(WorkerLease&&) = delete;
        WorkerLease(const WorkerLease&) = delete;
        WorkerLease& operator=(const WorkerLease&) = delete;
        ~WorkerLease();

      private:
        friend class PasteTurns;
        explicit WorkerLease(PasteTurns* owner) : owner_(owner) {}
        PasteTurns* owner_;
    };

    // A held turn; released when destroyed. Movable.
    class Turn {
      public:
        Turn(Turn&& other) noexcept : owner_(std::exchange(other.owner_, nullptr)) {}
        Turn& operator=(Turn&&) = delete;
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        ~Turn() { release(); }
        void release();
        // A lease for the worker that will hold this turn; none once the turn was released.
        std::optional<WorkerLease> lease_worker();

      private:
        friend class PasteTurns;
        explicit Turn(PasteTurns* owner) : owner_(owner) {}
        PasteTurns* owner_;
    };

    // Blocks until every earlier turn has been released; turns are served in the order taken.
    Turn take();
    // Blocks until no turn is held or waiting and every leased worker has ended.
    void wait_until_idle();

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t next_ticket_ = 0;
    std::uint64_t serving_ = 0;
    int workers_ = 0;
};

}  // namespace tavrinel::capture::paste
