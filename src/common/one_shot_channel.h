// A channel with room for one value between two threads. The sending side closes the channel
// when it is destroyed, sent or not, so a receiver never waits for a sender that is gone.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace tavrinel {

template <class T>
class OneShotChannel {
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::optional<T> value;
        bool closed = false;
    };

  public:
    // Movable, not copyable; closes the channel when destroyed.
    class Sender {
      public:
        explicit Sender(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
        Sender(Sender&&) noexcept = default;
        Sender& operator=(Sender&&) = delete;
        Sender(const Sender&) = delete;
        Sender& operator=(const Sender&) = delete;
        ~Sender() { close(); }

        // The first send is kept; later ones are dropped.
        void send(T value) {
            if (!shared_)
                return;
            std::lock_guard<std::mutex> held(shared_->mutex);
            if (!shared_->value && !shared_->closed)
                shared_->value.emplace(std::move(value));
            shared_->changed.notify_all();
        }

      private:
        void close() {
            if (!shared_)
                return;
            std::lock_guard<std::mutex> held(shared_->mutex);
            shared_->closed = true;
            shared_->changed.notify_all();
        }
        std::shared_ptr<Shared> shared_;
    };

    class Receiver {
      public:
        explicit Receiver(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

        // Blocks without a time limit; none when the sender was dropped without sending.
        std::optional<T> receive() {
            std::unique_lock<std::mutex> held(shared_->mutex);
            shared_->changed.wait(held, [&] { return shared_->closed || shared_->value; });
            return std::exchange(shared_->value, std::nullopt);
        }

        // As receive, but gives none as well when `deadline` passes first.
        template <class Clock, class Duration>
        std::optional<T> receive_until(const std::chrono::time_point<Clock, Duration>& deadline) {
            std::unique_lock<std::mutex> held(shared_->mutex);
            shared_->changed.wait_until(held, deadline,
                                        [&] { return shared_->closed || shared_->value; });
            return std::exchange(shared_->value, std::nullopt);
        }

      private:
        std::shared_ptr<Shared> shared_;
    };

    static std::pair<Sender, Receiver> open() {
        auto shared = std::make_shared<Shared>();
        return {Sender(shared), Receiver(shared)};
    }
};

}  // namespace tavrinel
