// Expiry by age and the storage limit on real database files; favorites always stay.
// Expiry takes a fixed "now" where the exact cutoff second matters.
#include "store/retention.h"

#include <gtest/gtest.h>

#include "store_test_support.h"

namespace tavrinel::store {
namespace {

using test::query_column;
using test::query_one;
using test::StoreTest;

// Fixture over the fresh database that StoreTest builds; count() gives the row total as text,
// since query_one renders every value as a string.
class Retention : public StoreTest {
  protected:
    std::string count() { return query_one(db_, "SELECT COUNT(*) FROM clips"); }
};

TEST(RetentionOff, DoesNotOpenTheDatabase) {
    test::TempFolder folder;
    const auto nowhere = folder / "missing" / "tavrinel.db";
    // Disabled expiry and a zero limit both return 0 for a path whose folder does not exist.
    EXPECT_EQ(*delete_expired_clips(nowhere, 1, false), 0);
    EXPECT_EQ(*enforce_clip_storage_limit(nowhere, 0), 0);
    // Enabled expiry on the same path fails with SQLite's own open message.
    EXPECT_EQ(delete_expired_clips(nowhere, 1, true).error(), "unable to open database file");
    // None of the three calls creates the missing folder.
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

TEST_F(Retention, ExpiryDeletesOlderNonFavoritesOnly) {
    // A fixed clock makes the one-day cutoff exactly 2024-06-09 12:00:00.
    const SystemTime now = *parse_utc_time("2024-06-10 12:00:00");
    insert_text_row("one second too old", "2024-06-09 11:59:59");
    const auto at_cutoff = insert_text_row("exactly at the cutoff", "2024-06-09 12:00:00");
    const auto recent = insert_text_row("recent", "2024-06-10 11:00:00");
    const auto favorite = insert_text_row("ancient favorite", "1999-01-01 00:00:00", true);
    // Disabled expiry deletes nothing, even with old rows present.
    EXPECT_EQ(*delete_expired_clips_at(db_, 1, false, now), 0);
    EXPECT_EQ(count(), "4");
    // Only the 11:59:59 row goes: a row stamped exactly at the cutoff is not older than it, and
    // the 1999 favorite is kept.
    EXPECT_EQ(*delete_expired_clips_at(db_, 1, true, now), 1);
    EXPECT_EQ(query_column(db_, "SELECT id FROM clips ORDER BY id"),
              (std::vector<std::string>{std::to_string(at_cutoff), std::to_string(recent),
                                        std::to_string(favorite)}));
    // The deleted row also leaves the full-text index; 'too' occurs only in its text.
    EXPECT_TRUE(
        query_column(db_, "SELECT rowid FROM clips_fts WHERE clips_fts MATCH 'too'").empty());
    // The real clock: a clip from 1999 is older than 365 days.
    insert_text_row("from 1999", "1999-12-31 23:59:59");
    // Against the real clock, both 2024 rows and the 1999 row expire, so only the favorite is
    // left.
    EXPECT_EQ(*delete_expired_clips(db_, 365, true), 3);
    EXPECT_EQ(count(), "1");
}

TEST_F(Retention, LimitDeletesTheOldestNonFavorites) {
    // 250 clips a minute apart, the first 10 (the oldest) favorites.
    test::run_sql(
        db_,
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 249) "
        "INSERT INTO clips (content_type, text_preview, raw_data, is_favorite, created_at, "
        "content_hash) SELECT 'text', 'clip ' || i, CAST('clip ' || i AS BLOB), i < 10, "
        "datetime('2024-01-01 00:00:00', '+' || i || ' minutes'), printf('%016x', i) FROM n");
    // 250 rows over a limit of 200 means 50 deletions, all taken from non-favorites.
    EXPECT_EQ(*enforce_clip_storage_limit(db_, 200), 50);
    EXPECT_EQ(count(), "200");
    EXPECT_EQ(query_one(db_, "SELECT COUNT(*) FROM clips WHERE is_favorite = 1"), "10");
    // Ids run 1 to 250, and ids 1 to 10 are the favorites. The 50 oldest non-favorites are ids 11
    // to 60, so the lowest survivor is 61.
    EXPECT_EQ(query_one(db_, "SELECT MIN(id) FROM clips WHERE is_favorite = 0"), "61");
    // At the limit nothing goes, and a limit of 0 deletes nothing.
    EXPECT_EQ(*enforce_clip_storage_limit(db_, 200), 0);
    EXPECT_EQ(*enforce_clip_storage_limit(db_, 0), 0);
    EXPECT_EQ(count(), "200");
}

TEST_F(Retention, LimitTakesTheLowerIdFirstAmongEqualTimes) {
    const auto first = insert_text_row("same a", "2024-01-01 00:00:00");
    const auto second = insert_text_row("same b", "2024-01-01 00:00:00");
    const auto third = insert_text_row("same c", "2024-01-01 00:00:00");
    // All three share a timestamp, so the lowest id is the one removed.
    EXPECT_EQ(*enforce_clip_storage_limit(db_, 2), 1);
    EXPECT_EQ(query_column(db_, "SELECT id FROM clips ORDER BY id"),
              (std::vector<std::string>{std::to_string(second), std::to_string(third)}));
    (void)first;
}

TEST_F(Retention, FavoritesAloneAboveTheLimitStay) {
    for (int i = 0; i < 5; ++i)
        insert_text_row("fav " + std::to_string(i), "2024-01-01 00:00:00", true);
    insert_text_row("plain a", "2024-02-01 00:00:00");
    insert_text_row("plain b", "2024-03-01 00:00:00");
    // Seven rows over a limit of 3, but only the two non-favorites can go. The five favorites stay
    // even though they still exceed the limit.
    EXPECT_EQ(*enforce_clip_storage_limit(db_, 3), 2);
    EXPECT_EQ(count(), "5");
}

}  // namespace
}  // namespace tavrinel::store
