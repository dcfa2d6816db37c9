// The paste worker on the fake desktop and keyboard: focusing the target (a refused focus is
// waited for within a bound), Ctrl+V or typing in batches, stopping when keys are refused, a
// vanished target, the re-show and the turns.
#include "capture/paste/paste_job.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>

#include "platform/fake/fake_platform.h"

namespace tavrinel::capture::paste {
namespace {

// 0x42 is 66 in decimal, the number the call log prints for this window.
constexpr platform::WindowHandle kTarget = 0x42;

class PasteJobTest : public testing::Test {
  protected:
    // The target exists from the start; the vanished-target test removes it again.
    PasteJobTest() { fake_.desktop.add_window(kTarget); }

    // Runs one job on the calling thread with a fresh turn. A null text sends the Ctrl+V shortcut
    // and a text is typed directly; keep and reshow decide whether the window is shown again
    // afterwards.
    void run(std::optional<std::string> text, bool keep = false,
             std::function<void()> reshow = {}) {
        run_paste_job(services_, PasteJob{std::move(text), kTarget, keep, std::move(reshow)},
                      turns_.take());
    }
    // Keeps only key events and the restore and focus steps, in log order, so sequences compare
    // without queries such as foreground_window.
    std::vector<std::string> key_and_focus_calls() {
        std::vector<std::string> calls;
        for (const auto& e : fake_.log.entries()) {
            if (e.rfind("keys.", 0) == 0 || e.rfind("desktop.restore", 0) == 0 ||
                e.rfind("desktop.bring_to_top", 0) == 0 ||
                e.rfind("desktop.set_foreground", 0) == 0) {
                calls.push_back(e);
            }
        }
        return calls;
    }

    platform::fake::FakePlatform fake_;
    // Declared after fake_ so the fakes it refers to are already built.
    PasteServices services_{fake_.app, fake_.desktop, fake_.keys};
    PasteTurns turns_;
};

TEST_F(PasteJobTest, FocusesTargetThenSendsCtrlV) {
    run(std::nullopt);
    EXPECT_EQ(key_and_focus_calls(),
              (std::vector<std::string>{"desktop.bring_to_top(66)", "desktop.set_foreground(66)",
                                        "keys.send_paste_shortcut"}));
    EXPECT_EQ(fake_.desktop.foreground_window(), kTarget);
}

TEST_F(PasteJobTest, RefusedFocusIsWaitedForThenTheKeysAreSentAnyway) {
    // With focus refused, the job asks for the foreground window more than once before it sends
    // the paste anyway.
    fake_.desktop.set_foreground_allowed(false);
    run(std::nullopt);
    EXPECT_EQ(fake_.keys.paste_count(), 1u);
    const auto entries = fake_.log.entries();
    EXPECT_GT(std::count(entries.begin(), entries.end(), "desktop.foreground_window"), 1);
}

TEST_F(PasteJobTest, MinimisedTargetIsRestoredFirst) {
    fake_.desktop.set_minimized(kTarget, true);
    run(std::nullopt);
    EXPECT_EQ(key_and_focus_calls().front(), "desktop.restore(66)");
    EXPECT_EQ(fake_.keys.paste_count(), 1u);
}

TEST_F(PasteJobTest, TypesTextWithSingleCarriageReturnsInBatches) {
    std::string text = "a\r\nb\nc";
    // After line ends become single returns, "a\rb\rc" is 5 units; 193 x's and the emoji's two
    // surrogate units bring it to 200, split 96, 96 and 8.
    text += std::string(193, 'x');
    text += "😀";
    run(text);
    std::u16string expected = u"a\rb\rc" + std::u16string(193, u'x') + u"😀";
    EXPECT_EQ(fake_.keys.typed(), expected);
    EXPECT_EQ(fake_.keys.batch_sizes(), (std::vector<std::size_t>{96, 96, 8}));
    EXPECT_EQ(fake_.keys.paste_count(), 0u);
}

TEST_F(PasteJobTest, TypingStopsWhenFewerEventsAreAccepted) {
    // Only 10 events are accepted, so the first 96-unit batch falls short and the job types none
    // of the remaining 204 units.
    fake_.keys.limit_accepted_events(10);
    run(std::string(300, 'x'));
    EXPECT_EQ(fake_.keys.batch_sizes(), std::vector<std::size_t>{96});
}

// With no target, nothing is focused or typed and no reshow is posted, which pump() confirms.
// wait_until_idle() returns only if the turn was released.
TEST_F(PasteJobTest, VanishedTargetEndsSilentlyAndReleasesTheTurn) {
    fake_.desktop.remove_window(kTarget);
    bool reshown = false;
    run(std::nullopt, true, [&] { reshown = true; });
    EXPECT_TRUE(key_and_focus_calls().empty());
    fake_.app.pump();
    EXPECT_FALSE(reshown);
    turns_.wait_until_idle();
}

TEST_F(PasteJobTest, KeepWindowOpenPostsTheReshowToTheMainThread) {
    std::atomic<bool> reshown_on_main{false};
    // The job runs off the main thread, so the reshow must be posted; run_until pumps the main
    // loop until the reshow has run there.
    std::thread worker(
        [&] { run(std::nullopt, true, [&] { reshown_on_main = fake_.app.is_main_thread(); }); });
    fake_.app.run_until([&] { return reshown_on_main.load(); });
    worker.join();
    EXPECT_EQ(fake_.keys.paste_count(), 1u);
}

TEST_F(PasteJobTest, QueuedWorkersRunOneAtATime) {
    // Two queued pastes: the second worker starts its keys only after the first handed on.
    PasteTurns::Turn first = turns_.take();
    queue_direct_typing(services_, std::move(first), kTarget, false, "first", {});
    // take() waits until the first worker hands its turn on, so "first" has already been typed.
    PasteTurns::Turn second = turns_.take();
    EXPECT_EQ(fake_.keys.typed(), u"first");
    queue_direct_typing(services_, std::move(second), kTarget, false, "second", {});
    turns_.wait_until_idle();
    EXPECT_EQ(fake_.keys.typed(), u"firstsecond");
}

TEST(CheckPreviousWindow, NoneGoneOrPresent) {
    platform::fake::CallLog log;
    platform::fake::FakeDesktop desktop(log);
    // Covers the three cases: no handle, a handle the desktop no longer has, and one it has.
    auto none = check_previous_window(desktop, std::nullopt);
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error(), "There is no previously focused app to paste into yet.");
    auto gone = check_previous_window(desktop, platform::WindowHandle{7});
    ASSERT_FALSE(gone.ok());
    EXPECT_EQ(gone.error(), "The previous app window is no longer available for paste.");
    desktop.add_window(7);
    EXPECT_EQ(*check_previous_window(desktop, platform::WindowHandle{7}), 7u);
}

TEST(PasteTurns, LaterTurnWaitsForTheEarlierRelease) {
    PasteTurns turns;
    std::mutex order_mutex;
    std::vector<std::string> order;
    // While the test holds this turn, the later thread's take() blocks, so its entry can only
    // follow the release.
    PasteTurns::Turn first = turns.take();
    std::thread later([&] {
        PasteTurns::Turn turn = turns.take();
        std::lock_guard<std::mutex> held(order_mutex);
        order.push_back("later");
    });
    {
        std::lock_guard<std::mutex> held(order_mutex);
        order.push_back("first released");
    }
    first.release();
    later.join();
    turns.wait_until_idle();
    EXPECT_EQ(order, (std::vector<std::string>{"first released", "later"}));
}

TEST(PasteTurns, MayBeDestroyedOnceIdleWhileTheLastHolderIsStillReturning) {
    // The waiter frees the turns as soon as it sees them idle; the releasing thread may still
    // be inside release() or the lease's destructor then (caught by the sanitizer builds).
    for (int round = 0; round < 200; ++round) {
        // Each round frees the turns as soon as they are idle, while the worker may still be
        // inside release() or the lease's destructor; 200 rounds make that overlap likely.
        auto turns = std::make_unique<PasteTurns>();
        PasteTurns::Turn turn = turns->take();
        std::optional<PasteTurns::WorkerLease> lease = turn.lease_worker();
        ASSERT_TRUE(lease.has_value());
        std::thread worker([turn = std::move(turn), lease = std::move(lease)]() mutable {
            turn.release();
            lease.reset();
        });
        turns->wait_until_idle();
        turns.reset();
        worker.join();
    }
}

}  // namespace
}  // namespace tavrinel::capture::paste
