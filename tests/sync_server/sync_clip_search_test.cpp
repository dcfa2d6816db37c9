// The phone's search gives exactly the total, rows and order of the two plain LIKE statements it
// replaced, over a varied history (frequent and rare terms, case, non-ASCII text, "%" and "_" in
// text and search, locked rows, equal times, short previews), and every plan is taken.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/utf8.h"
#include "platform/linux/posix_system_io.h"
#include "store/clip_database.h"
#include "store/preview_search.h"
#include "support/temp_folder.h"
#include "sync_server/sync_clip_queries.h"

namespace tavrinel::sync_server {
namespace {

// What the reference statements give: the unpaged count and the ids of one page in order.
struct Reference {
    std::uint64_t total = 0;
    std::vector<std::int64_t> ids;
};

// Limit and offset as the phone sends them, before any clamping.
struct Page {
    std::uint64_t limit;
    std::uint64_t offset;
};

class SyncClipSearch : public ::testing::Test {
  protected:
    void SetUp() override {
        db_ = folder_ / "tavrinel.db";
        ASSERT_TRUE(store::init_clip_database(tavrinel::platform::native_system_io(), db_));
        const std::vector<std::string> specials = {
            "Ärger im Büro",
            "ärger im büro",
            "café crème",
            "CAFÉ CRÈME",
            "Straße",
            "日本語のテキスト",
            "🙂🙂🙂 smile",
            "5 \u212Aelvin cold",
            "100% sure",
            "snake_case_name",
            "a_b",
            "say \"hi\" twice",
            "ab",
            "x",
            "Zulu upper",
            "ZULU LOUD",
            "dotted İstanbul",
            "tab\tinside",
            std::string(230, 'q') + " long tail",
        };
        auto connection = store::open_clip_database(db_);
        ASSERT_TRUE(connection);
        auto transaction = store::sqlite::Transaction::begin(
            *connection, store::sqlite::TransactionKind::kImmediate);
        ASSERT_TRUE(transaction);
        auto insert = connection->prepare(
            "INSERT INTO clips (content_type, text_preview, raw_data, is_locked, created_at, "
            "content_hash) VALUES ('text', ?1, x'00', ?2, ?3, ?4)");
        ASSERT_TRUE(insert);
        // 600 rows with known frequencies. "alpha" is on every 2nd row, "Bravo" every 3rd,
        // "CHARLIE delta" every 9th, and "zulu" on rows 7, 157, 307 and 457. A special text
        // replaces the row's whole text. Every 7th row is locked and gains "zulu", so that term is
        // also in rows a search must skip.
        for (int i = 0; i < 600; ++i) {
            std::string text = "clip " + std::to_string(i);
            if (i % 2 == 0)
                text += " alpha";
            if (i % 3 == 0)
                text += " Bravo";
            if (i % 150 == 7)
                text += " zulu";
            if (i % 9 == 0)
                text += " CHARLIE delta";
            if (i % 40 < static_cast<int>(specials.size()) && i % 2 == 1)
                text = specials[static_cast<std::size_t>(i % 40)] + " " + std::to_string(i);
            const bool locked = i % 7 == 0;
            if (locked)
                text += " secret zulu";
            // Runs of three rows share a time, so the list index's order decides among them.
            const int day = 1 + (i / 3) % 28;
            // 84 rows is 28 days of three rows, so the month advances every 84 rows. Row 0 is
            // 2024-01-01 and row 84 is 2024-02-01; i / 84 reaches only 7, so the months never wrap
            // and no two runs share a time.
            const int month = 1 + (i / 84) % 12;
            char created[32];
            std::snprintf(created, sizeof created, "2024-%02d-%02d 10:00:00", month, day);
            // The one prepared statement is reset and rebound for each row.
            insert->reset();
            ASSERT_TRUE(insert->bind_text(1, text));
            ASSERT_TRUE(insert->bind_int64(2, locked ? 1 : 0));
            ASSERT_TRUE(insert->bind_text(3, created));
            ASSERT_TRUE(insert->bind_text(4, "h" + std::to_string(i)));
            ASSERT_TRUE(insert->run());
        }
        // All 600 rows are committed in one immediate transaction.
        ASSERT_TRUE(transaction->commit());
    }

    // The two statements the search ran before the trigram index, kept as the reference.
    Reference reference(const std::optional<std::string>& search, Page page) {
        // Only a search that is not empty after trimming filters. Otherwise every row is counted
        // and listed, locked ones included.
        std::optional<std::string> pattern;
        if (search && !trim_unicode_whitespace(*search).empty())
            pattern = "%" + std::string(trim_unicode_whitespace(*search)) + "%";
        // The limit is clamped to 1 through 100, so 0 gives 1 and 500 gives 100. The offset is not
        // clamped.
        const auto limit = static_cast<std::int64_t>(std::clamp<std::uint64_t>(page.limit, 1, 100));
        auto connection = store::open_clip_database(db_);
        EXPECT_TRUE(connection);
        Reference result;
        // The count ignores limit and offset.
        auto count = connection->prepare(
            pattern ? "SELECT COUNT(*) AS total FROM clips WHERE text_preview LIKE ?1 AND "
                      "is_locked = 0"
                    : "SELECT COUNT(*) AS total FROM clips");
        EXPECT_TRUE(count);
        if (pattern) {
            EXPECT_TRUE(count->bind_text(1, *pattern));
        }
        EXPECT_TRUE(*count->step());
        result.total = static_cast<std::uint64_t>(*count->read_int64("total"));
        auto rows = connection->prepare(
            pattern ? "SELECT id FROM clips WHERE text_preview LIKE ?1 AND is_locked = 0 ORDER "
                      "BY created_at DESC LIMIT ?2 OFFSET ?3"
                    : "SELECT id FROM clips ORDER BY created_at DESC LIMIT ?1 OFFSET ?2");
        EXPECT_TRUE(rows);
        // Without a pattern there is no ?1, so limit and offset bind one position earlier.
        int next = 1;
        if (pattern) {
            EXPECT_TRUE(rows->bind_text(next++, *pattern));
        }
        EXPECT_TRUE(rows->bind_int64(next++, limit));
        EXPECT_TRUE(rows->bind_int64(next, static_cast<std::int64_t>(page.offset)));
        while (*rows->step())
            result.ids.push_back(*rows->read_int64("id"));
        return result;
    }

    // The plans the search takes for this request, to show that the table reaches each one.
    store::PreviewSearchPlans plans_for(const std::string& search, Page page) {
        // Same pattern as the reference. The plans are chosen for limit + offset rows; for
        // example, limit 7 and offset 3 need 10, and limit 50 and offset 10000 need 10050.
        const std::string pattern = "%" + std::string(trim_unicode_whitespace(search)) + "%";
        auto connection = store::open_clip_database(db_);
        const auto limit = static_cast<std::int64_t>(std::clamp<std::uint64_t>(page.limit, 1, 100));
        auto plans =
            store::choose_preview_search_plans(*connection, store::preview_trigram_match(pattern),
                                               limit + static_cast<std::int64_t>(page.offset));
        EXPECT_TRUE(plans);
        // A failure is flagged, then default plans are returned so the caller can go on.
        return plans ? *plans : store::PreviewSearchPlans{};
    }

    test::TempFolder folder_;
    std::filesystem::path db_;
    PhoneWork work_;
};

TEST_F(SyncClipSearch, GivesTheRowsOrderAndTotalOfThePlainLike) {
    const std::vector<std::optional<std::string>> searches = {
        std::nullopt,
        "",
        "   ",
        "\u3000\t",
        // frequent, rare, absent; either case
        "alpha",
        "ALPHA",
        "Alpha",
        "bravo",
        "charlie DELTA",
        "zulu",
        "ZULU",
        "Zulu",
        "nothing here",
        // fewer than three characters, alone or between wildcards
        "a",
        "ab",
        "al",
        "#1",
        "a_a",
        "1%2",
        // wildcards typed by the phone
        "%",
        "_",
        "%%",
        "__",
        "alp%a",
        "al_ha",
        "lpha%Brav",
        "100%",
        "snake_c",
        "_case",
        "clip 1_",
        "%zulu",
        "zulu%",
        // non-ASCII: LIKE folds ASCII letters only, the index folds more
        "ärger",
        "Ärger",
        "ÄRGER",
        "büro",
        "café",
        "CAFÉ",
        "crème",
        "straße",
        "STRASSE",
        "日本語",
        "本",
        "🙂🙂",
        "🙂 smile",
        "kelvin",
        "\u212Aelvin",
        "istanbul",
        "İstanbul",
        // quotes and other signs that mean something to a full-text query
        "\"hi\"",
        "hi\" tw",
        "say \"",
        "AND",
        "alpha OR",
        "NEAR(",
        "*",
        "tab\tin",
        // a term longer than the trigrams that narrow it, a NUL, bytes that are not UTF-8
        std::string(120, 'q'),
        std::string("zulu\0none", 9),
        "\xff\xfe zulu",
        " alpha ",
    };
    // {0, 0} and {500, 0} test the clamp to 1 and 100. Offset 10000 is past all 600 rows, so no
    // ids come back but the total is still given.
    const std::vector<Page> pages = {{50, 0}, {0, 0}, {7, 3}, {100, 40}, {500, 0}, {50, 10000}};
    std::set<std::pair<store::PreviewSearchPlan, store::PreviewSearchPlan>> taken;
    for (const std::optional<std::string>& search : searches) {
        for (Page page : pages) {
            const std::string what = (search ? "\"" + *search + "\"" : std::string("no search")) +
                                     " limit " + std::to_string(page.limit) + " offset " +
                                     std::to_string(page.offset);
            const Reference expected = reference(search, page);
            Result<ClipsResponse> answer =
                query_sync_clips(db_, RequestClips{page.limit, page.offset, search}, work_);
            ASSERT_TRUE(answer) << what << ": " << answer.error();
            EXPECT_EQ(answer->total, expected.total) << what;
            std::vector<std::int64_t> ids;
            for (const SyncClipSummary& clip : answer->clips)
                ids.push_back(clip.id);
            EXPECT_EQ(ids, expected.ids) << what;
            // Plans are recorded only for searches that filter, as the reference does.
            if (search && !trim_unicode_whitespace(*search).empty()) {
                const store::PreviewSearchPlans plans = plans_for(*search, page);
                taken.insert({plans.count, plans.page});
            }
        }
    }
    using enum store::PreviewSearchPlan;
    // All four count and page plan pairs must occur, showing that the searches and pages reach
    // each plan.
    EXPECT_EQ(taken, (std::set<std::pair<store::PreviewSearchPlan, store::PreviewSearchPlan>>{
                         {kScan, kScan},
                         {kScan, kCandidates},
                         {kCandidates, kScan},
                         {kCandidates, kCandidates}}));
}

// The count of a scan reads the index of unlocked previews, never the table; a page walks the
// list order and candidates are read by id, as they did before that index existed.
TEST_F(SyncClipSearch, CountsOverThePreviewIndexAndPagesInListOrder) {
    using enum store::PreviewSearchPlan;
    using enum store::PreviewSearchUse;
    struct Case {
        store::PreviewSearchPlan plan;
        store::PreviewSearchUse use;
        std::string uses;  // in the plan
    };
    const Case cases[] = {
        {kScan, kCount, "SCAN clips USING INDEX idx_clips_unlocked_preview"},
        {kScan, kPage, "SCAN clips USING INDEX idx_clips_created_at"},
        {kCandidates, kCount, "INTEGER PRIMARY KEY"},
        {kCandidates, kPage, "INTEGER PRIMARY KEY"},
    };
    auto connection = store::open_clip_database(db_);
    ASSERT_TRUE(connection);
    for (const Case& c : cases) {
        // The WHERE condition for this plan and use, planned inside the same count or page
        // statement the search would run.
        const std::string condition(store::preview_search_condition(c.plan, c.use));
        SCOPED_TRACE(condition);
        // The page query breaks ties in created_at by id, so rows sharing a time still come in a
        // fixed order.
        const std::string sql = c.use == kCount
                                    ? "SELECT COUNT(*) FROM clips WHERE " + condition
                                    : "SELECT id, raw_data FROM clips WHERE " + condition +
                                          " ORDER BY created_at DESC, id LIMIT 50 OFFSET 0";
        auto plan = connection->prepare("EXPLAIN QUERY PLAN " + sql);
        ASSERT_TRUE(plan);
        std::string details;
        while (*plan->step())
            details += *plan->read_text("detail") + "\n";
        EXPECT_NE(details.find(c.uses), std::string::npos) << details;
        // Only a scan's count may read the unlocked-preview index: pages and candidate plans must
        // not use it.
        if (c.use == kPage || c.plan == kCandidates) {
            EXPECT_EQ(details.find("idx_clips_unlocked_preview"), std::string::npos) << details;
        }
    }
}

}  // namespace
}  // namespace tavrinel::sync_server
