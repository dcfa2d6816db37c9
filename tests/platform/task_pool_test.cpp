// The desktop host's task pool: sequential jobs reuse one worker instead of starting a thread
// each, jobs at once start workers up to the cap and no more, and the heap memory a large job
// freed on its worker goes back to the system once the worker is idle.
#include "platform/linux/task_pool.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tavrinel::platform::linux_host {
namespace {

using namespace std::chrono_literals;

// Generous: the machine may be busy; nothing here measures time.
constexpr auto kDeadline = 120s;

std::uint64_t resident_bytes() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t size = 0;
    std::uint64_t resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

void run_and_wait(TaskPool& pool, std::function<void()> job) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    ASSERT_TRUE(pool.spawn([job = std::move(job), done] {
                        job();
                        done->set_value();
                    })
                    .ok());
    ASSERT_EQ(finished.wait_for(kDeadline), std::future_status::ready);
}

// Each job is spawned once the one before has ended and its worker is idle again.
TEST(TaskPool, SequentialJobsRunOnOneReusedThread) {
    TaskPool pool(32);
    std::set<std::thread::id> ran_on;
    for (int i = 0; i < 40; ++i) {
        run_and_wait(pool, [&] { ran_on.insert(std::this_thread::get_id()); });
        const auto deadline = std::chrono::steady_clock::now() + kDeadline;
        while (pool.idle() < pool.started() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(pool.started(), 1u);
    EXPECT_EQ(ran_on.size(), 1u);
}

TEST(TaskPool, JobsAtOnceStartWorkersUpToTheCapAndRunInTurn) {
    constexpr std::size_t kCap = 4;
    TaskPool pool(kCap);
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t running = 0;
    std::size_t most = 0;
    std::size_t finished = 0;
    bool release = false;
    constexpr std::size_t kJobs = 12;
    for (std::size_t i = 0; i < kJobs; ++i) {
        ASSERT_TRUE(pool.spawn([&] {
                            std::unique_lock<std::mutex> held(mutex);
                            most = std::max(most, ++running);
                            changed.notify_all();
                            changed.wait(held, [&] { return release; });
                            --running;
                            ++finished;
                            changed.notify_all();
                        })
                        .ok());
    }
    std::unique_lock<std::mutex> held(mutex);
    ASSERT_TRUE(changed.wait_for(held, kDeadline, [&] { return running == kCap; }));
    release = true;
    changed.notify_all();
    ASSERT_TRUE(changed.wait_for(held, kDeadline, [&] { return finished == kJobs; }));
    EXPECT_EQ(most, kCap);
    EXPECT_EQ(pool.started(), kCap);
}

// 200 MiB in blocks of 16 bytes to 4 KiB, allocated and freed on a worker: once the worker is
// idle the process is back within kMargin of where it was before the job.
TEST(TaskPool, MemoryFreedByALargeJobGoesBackToTheSystem) {
#ifdef TAVRINEL_SANITIZED
    GTEST_SKIP() << "resident memory is meaningless under the sanitizers' allocator";
#endif
    constexpr std::uint64_t kJobBytes = 200ull << 20;
    constexpr std::uint64_t kMargin = 32ull << 20;
    TaskPool pool(32);
    run_and_wait(pool, [] {});  // the worker and its arena exist before the baseline
    const std::uint64_t before = resident_bytes();
    std::uint64_t during = 0;
    run_and_wait(pool, [&] {
        std::vector<std::unique_ptr<char[]>> blocks;
        std::uint64_t total = 0;
        for (std::size_t size = 16; total < kJobBytes; size = size * 7 % 4093 + 16) {
            blocks.emplace_back(new char[size]);
            std::fill_n(blocks.back().get(), size, static_cast<char>(size));
            total += size;
        }
        during = resident_bytes();
    });
    EXPECT_GT(during, before + kJobBytes / 2);
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    std::uint64_t after = resident_bytes();
    while (after > before + kMargin && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(50ms);
        after = resident_bytes();
    }
    RecordProperty("resident_MiB_before_during_after", std::to_string(before >> 20) + " " +
                                                           std::to_string(during >> 20) + " " +
                                                           std::to_string(after >> 20));
    EXPECT_LE(after, before + kMargin)
        << "before " << (before >> 20) << " MiB, during " << (during >> 20) << " MiB, after "
        << (after >> 20) << " MiB";
}

}  // namespace
}  // namespace tavrinel::platform::linux_host
