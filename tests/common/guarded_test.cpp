#include "common/guarded.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tavrinel {
namespace {

TEST(Guarded, LockGivesTheValueAndKeepsChanges) {
    Guarded<int> counter(1);
    {
        auto held = counter.lock();
        ASSERT_TRUE(held.ok());
        **held += 41;
    }
    auto held = counter.lock();
    ASSERT_TRUE(held.ok());
    EXPECT_EQ(**held, 42);
}

TEST(Guarded, HolderLeavingByExceptionPoisonsTheLock) {
    Guarded<std::string> text("before");
    try {
        auto held = text.lock();
        ASSERT_TRUE(held.ok());
        **held = "half-written";
        throw std::runtime_error("holder failed");
    } catch (const std::runtime_error&) {
    }
    auto again = text.lock();
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error(), "A shared application lock was poisoned.");
    EXPECT_TRUE(text.is_poisoned());
    EXPECT_EQ(*text.lock_ignoring_poison(), "half-written");
}

TEST(Guarded, ExceptionCaughtInsideTheHolderDoesNotPoison) {
    Guarded<int> value(0);
    {
        auto held = value.lock();
        ASSERT_TRUE(held.ok());
        try {
            throw std::runtime_error("handled");
        } catch (const std::runtime_error&) {
        }
    }
    EXPECT_TRUE(value.lock().ok());
}

TEST(Guarded, SerialisesConcurrentHolders) {
    Guarded<long> total(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i)
                **total.lock() += 1;
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(**total.lock(), 80000);
}

}  // namespace
}  // namespace tavrinel
