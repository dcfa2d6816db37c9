// Guarded<T>: a value behind its own mutex. A holder that leaves by an exception poisons it,
// and every later lock reports kPoisonedLockMessage instead of handing out a broken value.
#pragma once

#include <chrono>
#include <exception>
#include <mutex>
#include <utility>

#include "common/result.h"

namespace tavrinel {

inline constexpr const char* kPoisonedLockMessage = "A shared application lock was poisoned.";

template <class T>
class Guarded {
  public:
    // Access to the value while the mutex is held; movable, not copyable.
    class Lock {
      public:
        Lock(Lock&& other) noexcept
            : owner_(std::exchange(other.owner_, nullptr)),
              lock_(std::move(other.lock_)),
              exceptions_at_lock_(other.exceptions_at_lock_) {}
        Lock& operator=(Lock&&) = delete;
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
        ~Lock() {
            if (owner_ != nullptr && std::uncaught_exceptions() > exceptions_at_lock_) {
                owner_->poisoned_ = true;
            }
        }

        T& operator*() const { return owner_->value_; }
        T* operator->() const { return &owner_->value_; }

      private:
        friend class Guarded;
        Lock(Guarded* owner, std::unique_lock<std::timed_mutex> lock)
            : owner_(owner),
              lock_(std::move(lock)),
              exceptions_at_lock_(std::uncaught_exceptions()) {}

        Guarded* owner_;
        std::unique_lock<std::timed_mutex> lock_;
        int exceptions_at_lock_;
    };

    Guarded() = default;
    explicit Guarded(T value) : value_(std::move(value)) {}
    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;

    // Blocks until the mutex is free; fails with kPoisonedLockMessage once poisoned.
    Result<Lock> lock() {
        std::unique_lock<std::timed_mutex> held(mutex_);
        if (poisoned_)
            return fail(kPoisonedLockMessage);
        return Lock(this, std::move(held));
    }

    // As lock(), but gives up after `wait` with `busy_message`. The deadline is on the system
    // clock: libstdc++ waits for it with pthread_mutex_timedlock, which ThreadSanitizer follows
    // (it does not follow the steady clock's pthread_mutex_clocklock).
    Result<Lock> lock_within(std::chrono::milliseconds wait, const char* busy_message) {
        std::unique_lock<std::timed_mutex> held(mutex_, std::chrono::system_clock::now() + wait);
        if (!held.owns_lock())
            return fail(busy_message);
        if (poisoned_)
            return fail(kPoisonedLockMessage);
        return Lock(this, std::move(held));
    }

    // For readers that take the value whatever an earlier holder did.
    Lock lock_ignoring_poison() { return Lock(this, std::unique_lock<std::timed_mutex>(mutex_)); }

    bool is_poisoned() {
        std::lock_guard<std::timed_mutex> held(mutex_);
        return poisoned_;
    }

  private:
    std::timed_mutex mutex_;
    bool poisoned_ = false;
    T value_{};
};

}  // namespace tavrinel
