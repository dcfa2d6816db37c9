// The progress event's exact text, the percent cap, the integer scaling and the 120 ms rule.
#include "history/archive_progress.h"

#include <gtest/gtest.h>

#include "history/archive_test_support.h"
#include "platform/fake/fake_platform.h"

namespace tavrinel::history {
namespace {

using std::chrono::milliseconds;

// The first call passes a percent of 250 and expects 100 in the JSON, with the quotes in the
// message escaped as \"; the second shows that zero processed and zero total are sent as they are.
TEST(ArchiveProgress, EventIsCompactJsonInItsKeyOrderAndPercentIsCappedAt100) {
    platform::fake::FakePlatform fake;
    emit_archive_progress(fake.app, "import", "merging", 7, 9, 250, "Importing \"7\" of 9 clips...",
                          false);
    emit_archive_progress(fake.app, "export", "complete", 0, 0, 100, "Done", true);
    const auto emitted = fake.app.emitted_named("history-archive-progress");
    ASSERT_EQ(emitted.size(), 2u);
    EXPECT_EQ(emitted[0].payload_json,
              R"({"operation":"import","phase":"merging","processed":7,"total":9,"percent":100,)"
              R"("message":"Importing \"7\" of 9 clips...","finished":false})");
    EXPECT_EQ(emitted[1].payload_json,
              R"({"operation":"export","phase":"complete","processed":0,"total":0,"percent":100,)"
              R"("message":"Done","finished":true})");
}

// Each expected value is done times span divided by total, with the remainder dropped and done
// first lowered to total. For example, 1 of 7 over 53 gives 53 / 7 = 7.57, so 7. And 4 of 3 counts
// as 3 of 3, so 99.
TEST(ArchiveProgress, ScalingIsIntegerArithmeticWithDoneCappedAtTotal) {
    struct Case {
        std::uint64_t done, total, span, expected;
    };
    const Case cases[] = {
        {0, 0, 99, 0},  {5, 0, 45, 0}, {1, 3, 99, 33},    {2, 3, 99, 66},     {3, 3, 99, 99},
        {4, 3, 99, 99}, {1, 7, 53, 7}, {99, 100, 45, 44}, {100, 100, 45, 45},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scaled_progress(c.done, c.total, c.span), c.expected)
            << c.done << " of " << c.total << " over " << c.span;
    }
}

TEST(ArchiveProgress, PacerIsDueFrom120MsAfterTheLastDueAnswerOrWhenForced) {
    // Each reading of the clock moves it on 40 ms, so the constructor's reading is 0 and each
    // due() call sees the next multiple of 40, as the trailing comments show.
    test::FakeArchiveClock clock(milliseconds(40));
    ProgressPacer pacer(clock, clock.now());  // reads 0
    EXPECT_FALSE(pacer.due(false));           // 40
    EXPECT_FALSE(pacer.due(false));           // 80
    // A gap of exactly 120 ms already counts as due, so the test is "at least" the interval.
    EXPECT_TRUE(pacer.due(false));            // 120: exactly the interval; restarts
    EXPECT_FALSE(pacer.due(false));           // 160
    // A forced call answers true after only 80 ms and restarts the interval, so the next true
    // comes at 200 + 120 = 320.
    EXPECT_TRUE(pacer.due(true));             // 200, forced: restarts
    EXPECT_FALSE(pacer.due(false));           // 240
    EXPECT_FALSE(pacer.due(false));           // 280
    EXPECT_TRUE(pacer.due(false));            // 320
}

}  // namespace
}  // namespace tavrinel::history
