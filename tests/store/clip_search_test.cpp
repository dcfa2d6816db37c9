// The history search gives exactly the rows and order of the single-statement query it replaced,
// over a varied history (terms in text, in application names, both, neither; favourites; locked
// rows; equal times; date bounds; limits), and both of its plans are taken.
#include "store/clip_search.h"

#include <gtest/gtest.h>

#include <set>

#include "store/clip_queries.h"
#include "store_test_support.h"

namespace tavrinel::store {
namespace {

using test::StoreTest;

// The list statement as one query answered it before, kept here as the reference.
constexpr std::string_view kReferenceSelect = R"sql(
        SELECT clips.id FROM clips
        WHERE ((clips.id IN (SELECT rowid FROM clips_fts WHERE clips_fts MATCH ?)
                AND clips.is_locked = 0)
               OR clips.copied_from_app LIKE ?))sql";

struct Case {
    std::string search;
    std::optional<std::uint64_t> limit;
    std::optional<std::string> start_date;
    std::optional<std::string> end_date;
};

class ClipSearch : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        // 400 rows: "alpha" in about half, "bravo" in a third, "zulu" in four, "secret" only in
        // locked rows, application names that share substrings, some NULL or empty, one blob.
        const std::vector<std::string> apps = {"NULL",         "''",         "'Code'",
                                               "'Code - OSS'", "'Firefox'",  "'Thunderbird'",
                                               "'100% Files'", "'alpha app'"};
        std::string batch = "BEGIN;";
        for (int i = 0; i < 400; ++i) {
            std::string text = "clip " + std::to_string(i);
            if (i % 2 == 0)
                text += " alpha";
            if (i % 3 == 0)
                text += " bravo";
            if (i % 100 == 7)
                text += " zulu";
            if (i % 5 == 0)
                text += " firework";
            const bool locked = i % 7 == 0;
            if (locked && i % 2 == 1)
                text += " secret";
            // Pairs of rows share a time, so the id decides their order.
            const int day = 1 + (i / 2) % 28;
            const int month = 1 + (i / 56) % 12;
            char created[32];
            std::snprintf(created, sizeof created, "2024-%02d-%02d 10:00:00", month, day);
            std::string app = apps[static_cast<std::size_t>(i) % apps.size()];
            if (i == 123)
                app = "x'436f6465'";  // "Code" stored as a blob
            batch +=
                "INSERT INTO clips (content_type, text_preview, raw_data, is_favorite, "
                "is_locked, created_at, content_hash, copied_from_app) VALUES ('text', " +
                test::sql_quote(text) + ", CAST(" + test::sql_quote(text) + " AS BLOB), " +
                (i % 11 == 0 ? "1" : "0") + ", " + (locked ? "1" : "0") + ", '" + created +
                "', 'h" + std::to_string(i) + "', " + app + ");";
        }
        test::run_sql(db_, batch + "COMMIT;");
    }

    std::vector<std::int64_t> reference(const Case& c) {
        const std::optional<std::string> match = search_match_text(c.search);
        std::string sql(kReferenceSelect);
        std::vector<std::string> texts = {*match, "%" + c.search + "%"};
        if (c.start_date) {
            sql += " AND datetime(created_at) >= datetime(?)";
            texts.push_back(*c.start_date);
        }
        if (c.end_date) {
            sql += " AND datetime(created_at) <= datetime(?)";
            texts.push_back(*c.end_date);
        }
        sql += " ORDER BY clips.is_favorite DESC, clips.created_at DESC, clips.id DESC";
        if (c.limit)
            sql += " LIMIT " + std::to_string(*c.limit);
        auto connection = open_clip_database(db_);
        auto statement = connection->prepare(sql);
        EXPECT_TRUE(statement.ok()) << (statement.ok() ? "" : statement.error());
        for (std::size_t i = 0; i < texts.size(); ++i)
            EXPECT_TRUE(statement->bind_text(static_cast<int>(i) + 1, texts[i]).ok());
        std::vector<std::int64_t> ids;
        while (*statement->step())
            ids.push_back(*statement->read_int64("id"));
        return ids;
    }

    std::vector<std::int64_t> listed(const Case& c) {
        ListClipsOptions options;
        options.search = c.search;
        options.limit = c.limit;
        options.start_date = c.start_date;
        options.end_date = c.end_date;
        auto list = list_clips(db_, options);
        EXPECT_TRUE(list.ok()) << (list.ok() ? "" : list.error());
        std::vector<std::int64_t> ids;
        for (const ClipListItem& item : list.ok() ? *list : std::vector<ClipListItem>{})
            ids.push_back(item.id);
        return ids;
    }

    SearchPlan plan_for(const Case& c) {
        auto connection = open_clip_database(db_);
        std::optional<std::int64_t> limit;
        if (c.limit)
            limit = static_cast<std::int64_t>(*c.limit);
        auto plan = choose_search_plan(*connection, *search_match_text(c.search),
                                       "%" + c.search + "%", limit);
        EXPECT_TRUE(plan.ok());
        return plan.ok() ? *plan : SearchPlan::kCandidates;
    }
};

TEST_F(ClipSearch, GivesTheRowsAndOrderOfTheSingleQuery) {
    const std::vector<std::string> searches = {
        "alpha",        // frequent term
        "zulu",         // rare term
        "nothing",      // no match at all
        "alpha bravo",  // two words, both frequent
        "alpha zulu",   // two words, rare together
        "Code",         // application names only (two names, one blob)
        "code",         // application names regardless of ASCII case
        "fire",         // text word "firework" and the name "Firefox"
        "alpha app",    // text words and an application name at once
        "secret",       // only in locked rows: never found by text
        "Thunder",      // application whose rows are often locked
        "100%",         // a LIKE wildcard in the name search
        "o_",           // "_" is a wildcard too
        "\"bravo\"",    // quotes stripped for the full text, kept for the name
    };
    const std::vector<std::optional<std::uint64_t>> limits = {std::nullopt, 1, 5, 50};
    const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> dates = {
        {std::nullopt, std::nullopt},
        {"2024-06-01 00:00:00", std::nullopt},
        {std::nullopt, "2024-02-10"},
        {"2024-03-01", "2024-03-15 23:59:59"}};
    std::set<SearchPlan> plans;
    for (const std::string& search : searches) {
        for (const auto& limit : limits) {
            for (const auto& [start, end] : dates) {
                const Case c{search, limit, start, end};
                plans.insert(plan_for(c));
                EXPECT_EQ(listed(c), reference(c))
                    << "search " << search << ", limit " << (limit ? *limit : 0) << ", dates "
                    << start.value_or("-") << " to " << end.value_or("-");
            }
        }
    }
    EXPECT_EQ(plans.size(), 2u) << "the fixture no longer takes both plans";
}

TEST_F(ClipSearch, LockedRowsAreFoundByApplicationOnly) {
    // "secret" is written only into locked rows; with the name of their application they show.
    EXPECT_TRUE(listed({"secret", std::nullopt, std::nullopt, std::nullopt}).empty());
    const auto by_app = listed({"Thunder", std::nullopt, std::nullopt, std::nullopt});
    EXPECT_EQ(by_app.size(), 50u);
}

}  // namespace
}  // namespace tavrinel::store
