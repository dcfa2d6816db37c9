// The bytes that phone requests may hold at once across every connection: decoded images and
// the replies built for phones. A request waits for its turn; none is refused.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace tavrinel::sync_server {

class PhoneWorkBudget {
  public:
    // Bytes taken from a budget; the rest of them go back when the grant ends. The budget
    // must outlive its grants.
    class Grant {
      public:
        Grant() = default;
        Grant(Grant&& other) noexcept;
        Grant& operator=(Grant&& other) noexcept;
        Grant(const Grant&) = delete;
        Grant& operator=(const Grant&) = delete;
        ~Grant() { release(); }

        std::uint64_t bytes() const { return bytes_; }
        // Gives back what it holds beyond `bytes`.
        void shrink_to(std::uint64_t bytes);
        void release() { shrink_to(0); }

      private:
        friend class PhoneWorkBudget;
        Grant(PhoneWorkBudget* owner, std::uint64_t bytes) : owner_(owner), bytes_(bytes) {}
        PhoneWorkBudget* owner_ = nullptr;
        std::uint64_t bytes_ = 0;
    };

    explicit PhoneWorkBudget(std::uint64_t limit) : limit_(limit) {}
    PhoneWorkBudget(const PhoneWorkBudget&) = delete;
    PhoneWorkBudget& operator=(const PhoneWorkBudget&) = delete;

    // Waits, in the order the requests came, until `bytes` fit beside what is held. A request
    // over the whole limit waits until nothing is held and is then served alone.
    Grant acquire(std::uint64_t bytes);

    std::uint64_t limit() const { return limit_; }
    std::uint64_t held() const;
    // Requests waiting for their turn.
    std::size_t waiting() const;

  private:
    void give_back(std::uint64_t bytes);

    const std::uint64_t limit_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t held_ = 0;
    std::uint64_t next_ticket_ = 0;
    std::uint64_t serving_ = 0;
};

}  // namespace tavrinel::sync_server
