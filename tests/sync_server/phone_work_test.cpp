// The phone work budget (turns in asking order, a request over the limit served alone) and the
// thumbnail cache (one make per content, errors not kept, the byte bound).
#include "sync_server/phone_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "support/eventually.h"

namespace tavrinel::sync_server {
namespace {

// A request taken on a thread of its own, so that the test sees whether it waits.
class Asker {
  public:
    // The thread asks for `bytes`, marks itself granted, then blocks until finish() before giving
    // the grant back. Because the thread is started in the initializer list and thread_ is
    // declared last, grant_, both flags and release_ already exist when the lambda first touches
    // them.
    Asker(PhoneWorkBudget& budget, std::uint64_t bytes)
        : thread_([this, &budget, bytes] {
              grant_ = budget.acquire(bytes);
              granted_ = true;
              release_.get_future().wait();
              grant_.release();
          }) {}
    // finish() has to come before join(): otherwise a thread still blocked on release_ would never
    // return and join would hang.
    ~Asker() {
        finish();
        thread_.join();
    }
    bool granted() const { return granted_; }
    // The exchange makes finish() idempotent. The tests call it and then the destructor calls it
    // again, and a second set_value on the same promise would throw std::future_error.
    void finish() {
        if (!finished_.exchange(true))
            release_.set_value();
    }

  private:
    PhoneWorkBudget::Grant grant_;
    std::atomic<bool> granted_{false};
    std::atomic<bool> finished_{false};
    std::promise<void> release_;
    std::thread thread_;
};

// Every case uses a limit of 100. "both fit" (40 + 60 = 100) is granted at once, so reaching the
// limit exactly is allowed. For 70 + 40 = 110 the second waits. A second asking for 150 waits even
// beside 10. A first holding 150 is over the limit, so even a request of 1 waits for it.
TEST(PhoneWorkBudget, RequestsWaitTheirTurnAndAreNeverRefused) {
    struct Case {
        const char* name;
        std::uint64_t held;    // by the first request, until it ends
        std::uint64_t second;  // asked while the first holds
        bool second_waits;
    };
    const std::vector<Case> cases = {
        {"both fit", 40, 60, false},
        {"the second does not fit beside the first", 70, 40, true},
        {"a second over the limit waits until nothing is held", 10, 150, true},
        {"a first over the limit is served alone", 150, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhoneWorkBudget budget(100);
        Asker first(budget, c.held);
        // The first request must hold its grant before the second is made; otherwise the order of
        // asking would not be fixed.
        ASSERT_TRUE(test::eventually([&] { return first.granted(); }));
        Asker second(budget, c.second);
        if (c.second_waits) {
            // Waiting for waiting() == 1 shows the second is really queued. Without it, granted()
            // being false could only mean its thread had not run yet.
            ASSERT_TRUE(test::eventually([&] { return budget.waiting() == 1; }));
            EXPECT_FALSE(second.granted());
            first.finish();
        }
        EXPECT_TRUE(test::eventually([&] { return second.granted(); }));
        EXPECT_EQ(budget.waiting(), 0u);
        second.finish();
        // In the cases where the second did not wait, this is the first's only release. Otherwise
        // it is a repeat, and finish() ignores it.
        first.finish();
        // The threads release asynchronously, so held() drops to 0 only eventually.
        EXPECT_TRUE(test::eventually([&] { return budget.held() == 0; }));
    }
}

// 60 is held. The large request (60 + 90 = 150) waits, and the small one would fit (60 + 10 = 70)
// but queues behind it. Once the first ends, the large gets 90, and 90 + 10 = 100 still fits, so
// the small is granted too.
TEST(PhoneWorkBudget, ALaterSmallRequestDoesNotPassAWaitingLargeOne) {
    PhoneWorkBudget budget(100);
    Asker first(budget, 60);
    ASSERT_TRUE(test::eventually([&] { return first.granted(); }));
    Asker large(budget, 90);
    ASSERT_TRUE(test::eventually([&] { return budget.waiting() == 1; }));
    Asker small(budget, 10);
    ASSERT_TRUE(test::eventually([&] { return budget.waiting() == 2; }));
    EXPECT_FALSE(small.granted());
    first.finish();
    ASSERT_TRUE(test::eventually([&] { return large.granted(); }));
    EXPECT_TRUE(test::eventually([&] { return small.granted(); }));
}

// 80 is held, so the request for 50 waits (130 > 100). Shrinking to 30 gives back 50, and 30 + 50
// = 80 fits, so the wait ends with 80 held.
TEST(PhoneWorkBudget, AShrunkGrantGivesBackTheRest) {
    PhoneWorkBudget budget(100);
    PhoneWorkBudget::Grant grant = budget.acquire(80);
    Asker waiting(budget, 50);
    ASSERT_TRUE(test::eventually([&] { return budget.waiting() == 1; }));
    grant.shrink_to(30);
    EXPECT_TRUE(test::eventually([&] { return waiting.granted(); }));
    EXPECT_EQ(budget.held(), 80u);
    // Assigning an empty Grant gives back the 30 still held, leaving only the waiting request's
    // 50.
    grant = PhoneWorkBudget::Grant();
    EXPECT_EQ(budget.held(), 50u);
}

// Four concurrent calls ask for the same key while slow_make blocks on `released`. Only one make
// may run, and every caller gets its result.
TEST(ThumbnailCache, EachContentIsMadeOnceWhileOthersWaitForIt) {
    ThumbnailCache cache(1 << 20);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> makes{0};
    auto slow_make = [&]() -> Result<ThumbnailCache::Thumbnail> {
        ++makes;
        released.wait();
        return ThumbnailCache::Thumbnail("data:image/png;base64,AAAA");
    };
    std::vector<std::future<Result<ThumbnailCache::Thumbnail>>> asked;
    for (int i = 0; i < 4; ++i) {
        asked.push_back(std::async(std::launch::async,
                                   [&] { return cache.get_or_make("hash:10", slow_make); }));
    }
    // This only shows that one make has started. The check on makes after every answer shows that
    // no other make began later.
    ASSERT_TRUE(test::eventually([&] { return makes.load() == 1; }));
    release.set_value();
    for (auto& answer : asked) {
        Result<ThumbnailCache::Thumbnail> thumbnail = answer.get();
        ASSERT_TRUE(thumbnail);
        EXPECT_EQ(*thumbnail, "data:image/png;base64,AAAA");
    }
    EXPECT_EQ(makes.load(), 1);
    EXPECT_EQ(cache.made(), 1u);
    // A content without a thumbnail is kept as such; another content is made on its own.
    auto none = []() -> Result<ThumbnailCache::Thumbnail> { return ThumbnailCache::Thumbnail(); };
    // An empty thumbnail is cached as well: the second call would have run slow_make and returned
    // "AAAA" had nothing been kept.
    EXPECT_EQ(*cache.get_or_make("other:3", none), std::nullopt);
    EXPECT_EQ(*cache.get_or_make("other:3", slow_make), std::nullopt);
    EXPECT_EQ(cache.made(), 2u);
}

TEST(ThumbnailCache, AFailedMakeKeepsNothing) {
    ThumbnailCache cache(1 << 20);
    auto failing = []() -> Result<ThumbnailCache::Thumbnail> { return fail("disk I/O error"); };
    // The failure is passed to the caller and not stored, so the next call for "hash:1" makes
    // again. made() counts both attempts, giving 2.
    Result<ThumbnailCache::Thumbnail> failed = cache.get_or_make("hash:1", failing);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), "disk I/O error");
    auto made = []() -> Result<ThumbnailCache::Thumbnail> {
        return ThumbnailCache::Thumbnail("url");
    };
    EXPECT_EQ(*cache.get_or_make("hash:1", made), "url");
    EXPECT_EQ(cache.made(), 2u);
}

TEST(ThumbnailCache, TheLeastRecentlyUsedGoFirstPastTheBound) {
    // Room for two entries of this size, not three.
    const std::string url(1000, 'u');
    // The bound is 2 × (1000 + 200) = 2400 bytes. Making "a" and "b" fills it, asking for "a"
    // again makes "b" the least recent, and making "c" evicts "b". So "a" is still a hit (3 makes)
    // and "b" must be made again (4).
    ThumbnailCache cache(2 * (url.size() + 200));
    int makes = 0;
    auto make = [&]() -> Result<ThumbnailCache::Thumbnail> {
        ++makes;
        return ThumbnailCache::Thumbnail(url);
    };
    (void)cache.get_or_make("a", make);
    (void)cache.get_or_make("b", make);
    (void)cache.get_or_make("a", make);  // "b" is now the least recent
    (void)cache.get_or_make("c", make);
    EXPECT_EQ(makes, 3);
    (void)cache.get_or_make("a", make);
    EXPECT_EQ(makes, 3);
    (void)cache.get_or_make("b", make);
    EXPECT_EQ(makes, 4);
}

}  // namespace
}  // namespace tavrinel::sync_server
