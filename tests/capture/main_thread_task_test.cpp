// Run-and-wait on the main thread from another thread: the task runs there and its result comes
// back; a task dropped unrun and a host that cannot post give their texts.
#include "capture/main_thread_task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/fake/fake_platform.h"

namespace tavrinel::capture {
namespace {

TEST(MainThreadTaskTest, FromAWorkerTheTaskRunsOnTheMainThreadAndItsResultComesBack) {
    platform::fake::FakePlatform fake;
    std::atomic<bool> done{false};
    Result<int> result = fail("not run");
    std::thread worker([&] {
        result = run_on_main_thread_and_wait<int>(
            fake.app, [&]() -> Result<int> { return fake.app.is_main_thread() ? 7 : -1; });
        done = true;
        // Wakes the main thread's wait.
        (void)fake.app.post_to_main([] {});
    });
    fake.app.run_until([&] { return done.load(); });
    worker.join();
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(*result, 7);
}

TEST(MainThreadTaskTest, OnTheMainThreadTheTaskRunsInPlace) {
    platform::fake::FakePlatform fake;
    auto result = run_on_main_thread_and_wait<int>(fake.app, [] { return Result<int>(3); });
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(*result, 3);
}

TEST(MainThreadTaskTest, AHostThatCannotPostGivesItsText) {
    platform::fake::FakePlatform fake;
    fake.log.set_failure("app.post_to_main", "loop closed");
    auto result = run_on_main_thread_and_wait<int>(fake.app, [] { return Result<int>(3); });
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "loop closed");
}

// A host that accepts the task and then drops it unrun.
class DroppingApp : public platform::fake::FakeApp {
  public:
    using FakeApp::FakeApp;
    Status post_to_main(platform::Task task) override {
        task = nullptr;
        return ok_status();
    }
};

TEST(MainThreadTaskTest, ATaskDroppedUnrunGivesTheNoResultText) {
    platform::fake::FakePlatform fake;
    DroppingApp app(fake.log, {"tavrinel"}, fake.dialogs, fake.opener, fake.system_io);
    auto result = run_on_main_thread_and_wait<int>(app, [] { return Result<int>(3); });
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "The main-thread clipboard task did not return a result.");
}

}  // namespace
}  // namespace tavrinel::capture
