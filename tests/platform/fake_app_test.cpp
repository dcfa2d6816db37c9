// Tests of the fake host: main-thread posting, real pools, one answer per call, the loop.
// These properties are what the shell's tests rely on.
#include "platform/fake/fake_platform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace tavrinel::platform::fake {
namespace {

// Called from the main thread, post_to_main runs the job before it returns, so ran is already 1.
// Called from another thread, it only queues the job, which then runs when pump is called on the
// main thread.
TEST(FakeApp, PostToMainRunsInlineOnTheMainThreadAndQueuesFromOthers) {
    FakePlatform fake;
    int ran = 0;
    ASSERT_TRUE(fake.app.post_to_main([&] { ++ran; }).ok());
    EXPECT_EQ(ran, 1);

    std::atomic<bool> on_main{false};
    // An ASSERT inside this lambda only returns from the lambda. The failure is still recorded for
    // the test, and join below still runs.
    std::thread other([&] {
        ASSERT_FALSE(fake.app.is_main_thread());
        ASSERT_TRUE(fake.app.post_to_main([&] { on_main = fake.app.is_main_thread(); }).ok());
    });
    other.join();
    // This is checked before pump on purpose. It proves the job from the other thread was queued
    // rather than run at once.
    EXPECT_FALSE(on_main);
    // pump returns how many queued jobs it ran, here the single job posted above. That job sees
    // is_main_thread true because pump runs it.
    EXPECT_EQ(fake.app.pump(), 1u);
    EXPECT_TRUE(on_main);
}

// Each of the 20 async jobs spawns one blocking job, so 20 + 20 = 40 increments are expected. The
// count reaches 40 only if every job ran off the main thread. It also needs wait_for_workers to
// cover the blocking jobs spawned while the async jobs were still running.
TEST(FakeApp, PoolsRunOnRealThreadsOffTheMainThread) {
    FakePlatform fake;
    std::atomic<int> off_main{0};
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(fake.app
                        .spawn_async([&] {
                            if (!fake.app.is_main_thread())
                                ++off_main;
                            ASSERT_TRUE(fake.app
                                            .spawn_blocking([&] {
                                                if (!fake.app.is_main_thread())
                                                    ++off_main;
                                            })
                                            .ok());
                        })
                        .ok());
    }
    fake.app.wait_for_workers();
    EXPECT_EQ(off_main, 40);
}

// The first job cannot finish until the second has run. So the pool must run the second job while
// the first is still blocked.
TEST(FakeApp, BlockingJobsDoNotStarveEachOther) {
    // A job waiting for a later job must not deadlock the pool.
    FakePlatform fake;
    std::promise<void> second_ran;
    auto second = second_ran.get_future();
    std::atomic<bool> first_done{false};
    ASSERT_TRUE(fake.app
                    .spawn_blocking([&] {
                        // This wait has no timeout. A pool that ran the two jobs one after the
                        // other would hang here rather than fail.
                        second.wait();
                        first_done = true;
                    })
                    .ok());
    ASSERT_TRUE(fake.app.spawn_blocking([&] { second_ran.set_value(); }).ok());
    fake.app.wait_for_workers();
    EXPECT_TRUE(first_done);
}

TEST(FakeApp, InjectedFailuresReachTheCaller) {
    FakePlatform fake;
    // Failures are keyed by the call's logged name. The scripted message comes back unchanged as
    // the Status error, and clearing the failure makes the same call succeed again.
    fake.log.set_failure("app.post_to_main", "event loop closed");
    Status posted = fake.app.post_to_main([] {});
    ASSERT_FALSE(posted.ok());
    EXPECT_EQ(posted.error(), "event loop closed");
    fake.log.clear_failure("app.post_to_main");
    EXPECT_TRUE(fake.app.post_to_main([] {}).ok());
}

// With the default stop-when-idle, run returns 0 once setup succeeds and nothing is left to do. A
// failing setup makes run return 1 and log "app.setup_failed(<error>)". With stop-when-idle turned
// off, only exit ends the loop, and its code becomes run's result.
TEST(FakeApp, RunCallsSetupAndStopsWhenIdleOrOnExit) {
    FakePlatform fake;
    bool setup_ran = false;
    EXPECT_EQ(fake.app.run(nullptr,
                           [&]() -> Status {
                               setup_ran = true;
                               return {};
                           }),
              0);
    EXPECT_TRUE(setup_ran);

    FakePlatform failing;
    EXPECT_EQ(failing.app.run(nullptr, [] { return Status(fail("no tray")); }), 1);
    EXPECT_EQ(failing.log.entries_named("app.setup_failed"),
              std::vector<std::string>{"app.setup_failed(no tray)"});

    FakePlatform exiting;
    // Without this, an idle loop could end before the quitter thread calls exit, and run would
    // return 0 instead of 7.
    exiting.app.set_stop_when_idle(false);
    std::thread quitter;
    int code = exiting.app.run(nullptr, [&]() -> Status {
        // The thread is started inside setup, so exit(7) arrives from off the main thread while
        // run is in progress. It is joined only after run has returned.
        quitter = std::thread([&] { exiting.app.exit(7); });
        return {};
    });
    quitter.join();
    EXPECT_EQ(code, 7);
}

TEST(FakeApp, EmitRecordsFromAnyThread) {
    FakePlatform fake;
    // emit is called off the main thread and is still recorded. After join, emitted_named filters
    // the record by event name.
    std::thread other([&] { ASSERT_TRUE(fake.app.emit("clip-added", "{\"id\":1}").ok()); });
    other.join();
    auto events = fake.app.emitted_named("clip-added");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].payload_json, "{\"id\":1}");
}

// Only the first answer counts. Copies of a responder share whether it has answered, a request
// dropped unanswered is rejected with kUnansweredCallMessage, and a kept request can be answered
// later from another thread.
TEST(InvokeResponder, AnswersExactlyOnceAndRejectsWhenDropped) {
    FakePlatform fake;
    std::vector<InvokeRequest> kept;
    fake.app.set_invoke_handler([&](InvokeRequest request) {
        if (request.command == "twice") {
            EXPECT_TRUE(request.responder.resolve("1"));
            // The copy has not answered itself, yet its reject returns false after the original
            // resolved. answer_count stays 1.
            InvokeResponder copy = request.responder;
            EXPECT_FALSE(copy.reject("late"));
        } else if (request.command == "keep") {
            kept.push_back(std::move(request));
        }
        // "drop": the request and its responder go out of scope unanswered.
    });

    auto twice = fake.app.invoke("twice");
    ASSERT_EQ(twice->answer_count(), 1u);
    EXPECT_TRUE(twice->outcome().ok);
    EXPECT_EQ(twice->outcome().payload, "1");

    // "drop" matches neither branch, so the request is destroyed unanswered when the handler
    // returns. That destruction is what produces the single rejection.
    auto dropped = fake.app.invoke("drop");
    ASSERT_EQ(dropped->answer_count(), 1u);
    EXPECT_FALSE(dropped->outcome().ok);
    EXPECT_EQ(dropped->outcome().payload, InvokeResponder::kUnansweredCallMessage);

    auto pending = fake.app.invoke("keep");
    EXPECT_FALSE(pending->answered());
    std::thread answerer([&] { kept.front().responder.resolve("null"); });
    // invoke returned while the request was still pending. run_until keeps running the loop until
    // the answer from the other thread shows up.
    fake.app.run_until([&] { return pending->answered(); });
    answerer.join();
    EXPECT_EQ(pending->outcome().payload, "null");
}

// manage returns true only for the first state of a given type, so the second int (5) is refused
// and find still gives 4. find matches the exact type, so double finds nothing.
TEST(StateRegistry, FindsStateByTypeAndKeepsTheFirst) {
    StateRegistry registry;
    EXPECT_EQ(registry.find<int>(), nullptr);
    EXPECT_TRUE(registry.manage(std::make_shared<int>(4)));
    EXPECT_FALSE(registry.manage(std::make_shared<int>(5)));
    ASSERT_NE(registry.find<int>(), nullptr);
    EXPECT_EQ(*registry.find<int>(), 4);
    EXPECT_EQ(registry.find<double>(), nullptr);
}

}  // namespace
}  // namespace tavrinel::platform::fake
