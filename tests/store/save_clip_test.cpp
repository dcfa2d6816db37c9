// Saving captured clips: de-duplication by hash, the update rules for time, flags, source ids
// and applications, the image rule, failures that leave nothing behind, and concurrent savers.
#include "store/save_clip.h"

#include <gtest/gtest.h>

#include <thread>

#include "common/utc_time.h"
#include "store/clip_queries.h"
#include "store_test_support.h"

namespace tavrinel::store {
namespace {

using test::query_one;
using test::read_file;
using test::run_sql;
using test::StoreTest;
using test::text_clip;

class SaveClip : public StoreTest {
  protected:
    // Expects a successful save that stored a row. On any other outcome it records a failure and
    // returns an empty item, so the test keeps running.
    ClipListItem save(CapturedClip clip, bool favorite = false) {
        auto saved = save_captured_clip(db_, std::move(clip), favorite);
        EXPECT_TRUE(saved.ok()) << (saved.ok() ? "" : saved.error());
        if (!saved.ok() || !saved->has_value()) {
            ADD_FAILURE() << "nothing was stored";
            return {};
        }
        return **saved;
    }

    // True only for a save that succeeded but stored no row; an error counts as a failure, not as
    // "nothing".
    bool stores_nothing(CapturedClip clip) {
        auto saved = save_captured_clip(db_, std::move(clip), false);
        EXPECT_TRUE(saved.ok()) << (saved.ok() ? "" : saved.error());
        return saved.ok() && !saved->has_value();
    }

    // The column argument is pasted into the SQL, so it can be an expression such as CAST(...) or
    // typeof(...).
    std::string column_of(std::int64_t id, const std::string& column) {
        return query_one(db_, "SELECT " + column + " FROM clips WHERE id = " + std::to_string(id));
    }

    // Writes straight to the row, mostly to backdate created_at before a re-save.
    void set_column(std::int64_t id, const std::string& assignment) {
        run_sql(db_, "UPDATE clips SET " + assignment + " WHERE id = " + std::to_string(id));
    }

    std::string count() { return query_one(db_, "SELECT COUNT(*) FROM clips"); }

    // A 2x2 RGB image needs 2 * 2 * 3 = 12 pixel bytes. The source app and the allow flag are set
    // after building, as the capture path would set them.
    CapturedClip image_clip(std::optional<std::string> app, bool allow) {
        DecodedImage image;
        image.width = 2;
        image.height = 2;
        image.layout = PixelLayout::kRgb;
        image.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        auto clip = build_image_clip(image, std::nullopt, std::nullopt);
        EXPECT_TRUE(clip.ok());
        clip->copied_from_app = std::move(app);
        clip->allow_image_without_app = allow;
        return *clip;
    }
};

TEST_F(SaveClip, InsertReturnsTheStoredRow) {
    auto clip = text_clip("  first clip ", "Editor");
    clip.copied_from_app_icon = "data:image/png;base64,AAAA";
    clip.rich_text_html = "<b>first</b>";
    const ClipListItem item = save(clip);
    EXPECT_EQ(item.content_type, "text");
    // The preview is trimmed, but raw_data below keeps the surrounding spaces and is stored as a
    // BLOB.
    EXPECT_EQ(item.text_preview, "first clip");
    EXPECT_FALSE(item.is_favorite || item.is_locked);
    EXPECT_TRUE(is_utc_time_text(item.created_at)) << item.created_at;
    EXPECT_EQ(item.copied_from_app, "Editor");
    EXPECT_EQ(item.copied_from_app_icon, "data:image/png;base64,AAAA");
    EXPECT_EQ(column_of(item.id, "content_hash"), clip.content_hash);
    EXPECT_EQ(column_of(item.id, "rich_text_html"), "<b>first</b>");
    EXPECT_EQ(column_of(item.id, "CAST(raw_data AS TEXT)"), "  first clip ");
    EXPECT_EQ(column_of(item.id, "typeof(raw_data)"), "blob");
    EXPECT_EQ(column_of(item.id, "created_at"), item.created_at);
}

TEST_F(SaveClip, RecopiedContentKeepsItsRowAndComesBackToTheTop) {
    const ClipListItem a = save(text_clip("A"));
    const ClipListItem b = save(text_clip("B"));
    set_column(a.id, "created_at = '2000-01-01 00:00:00'");
    set_column(b.id, "created_at = '2000-01-02 00:00:00'");
    const ClipListItem again = save(text_clip("A"));
    EXPECT_EQ(again.id, a.id);
    EXPECT_EQ(count(), "2");
    // The timestamps compare as strings because their fixed-width year-first form sorts in time
    // order.
    EXPECT_GT(again.created_at, "2000-01-02 00:00:00");
    auto list = list_clips(db_, {});
    ASSERT_TRUE(list.ok());
    ASSERT_EQ(list->size(), 2u);
    // The re-copied clip now leads the list, ahead of B's later backdated time.
    EXPECT_EQ(list->front().id, a.id);
}

TEST_F(SaveClip, FavoritesAreNeverTakenAway) {
    const ClipListItem stored = save(text_clip("keep"), /*favorite=*/true);
    EXPECT_TRUE(stored.is_favorite);
    // A save without the favorite flag keeps a stored favorite.
    EXPECT_TRUE(save(text_clip("keep"), false).is_favorite);
    EXPECT_EQ(column_of(stored.id, "is_favorite"), "1");
    const ClipListItem plain = save(text_clip("plain"));
    // A save with the flag promotes a plain row.
    EXPECT_TRUE(save(text_clip("plain"), true).is_favorite);
    EXPECT_EQ(column_of(plain.id, "is_favorite"), "1");
}

TEST_F(SaveClip, TheStoredLockWinsOverTheRecord) {
    CapturedClip locked = text_clip("p4ssw0rd!");
    locked.is_locked = true;
    const ClipListItem first = save(locked);
    EXPECT_TRUE(first.is_locked);
    EXPECT_EQ(first.text_preview, "Sensitive text hidden");
    CapturedClip unlocked_again = text_clip("p4ssw0rd!");
    // The stored lock holds: the re-save without a lock still returns the hidden preview.
    const ClipListItem second = save(unlocked_again);
    EXPECT_TRUE(second.is_locked);
    EXPECT_EQ(second.text_preview, "Sensitive text hidden");

    const ClipListItem open = save(text_clip("harmless"));
    CapturedClip lock_request = text_clip("harmless");
    lock_request.is_locked = true;
    // A lock request on content already stored unlocked does not lock it; the stored flag decides
    // both ways.
    const ClipListItem still_open = save(lock_request);
    EXPECT_FALSE(still_open.is_locked);
    EXPECT_EQ(still_open.text_preview, "harmless");
    EXPECT_EQ(column_of(open.id, "is_locked"), "0");

    CapturedClip link = text_clip("https://secret.example");
    link.is_locked = true;
    // Text that begins like a link gets its own hidden preview.
    EXPECT_EQ(save(link).text_preview, "Sensitive link hidden");
}

TEST_F(SaveClip, DatedRecordsNeverMoveTheTimeBackwards) {
    auto dated = [](const std::string& time) {
        auto clip = build_text_clip("history item", "text", std::nullopt, std::nullopt, time);
        return *clip;
    };
    const ClipListItem stored = save(dated("2024-05-01 10:00:00"));
    EXPECT_EQ(stored.created_at, "2024-05-01 10:00:00");
    // An older dated record leaves the stored time alone.
    EXPECT_EQ(save(dated("2024-04-01 10:00:00")).created_at, "2024-05-01 10:00:00");
    // A newer dated record moves the stored time forward.
    EXPECT_EQ(save(dated("2024-06-01 10:00:00")).created_at, "2024-06-01 10:00:00");
    EXPECT_EQ(column_of(stored.id, "created_at"), "2024-06-01 10:00:00");
}

TEST_F(SaveClip, SourceApplicationRules) {
    struct Case {
        const char* name;
        std::optional<std::string> stored_app, stored_icon, new_app, new_icon;
        std::optional<std::string> app, icon;
    };
    // Columns are: stored app and icon, the re-saved app and icon, then the expected app and icon.
    // Names of this program keep the stored values or fill empty ones, and only an exact match
    // counts as this program.
    const Case cases[] = {
        {"another app replaces name and icon", "Old", "old-icon", "New", std::nullopt, "New",
         std::nullopt},
        {"no name keeps the stored ones", "Old", "old-icon", std::nullopt, "new-icon", "Old",
         "old-icon"},
        {"this program keeps the stored ones", "Old", "old-icon", "TAVRINEL.exe", "t-icon", "Old",
         "old-icon"},
        {"this program fills an empty row", std::nullopt, std::nullopt, "tavrinel", "t-icon",
         "tavrinel", "t-icon"},
        {"a longer name is another app", "Old", "old-icon", "tavrinel helper", "h-icon",
         "tavrinel helper", "h-icon"},
        {"no name fills a missing icon", "Old", std::nullopt, std::nullopt, "new-icon", "Old",
         "new-icon"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case uses its own text so its rows never de-duplicate against another case.
        const std::string text = "app case " + std::to_string(n++);
        CapturedClip first = text_clip(text, c.stored_app);
        first.copied_from_app_icon = c.stored_icon;
        save(first);
        CapturedClip again = text_clip(text, c.new_app);
        again.copied_from_app_icon = c.new_icon;
        const ClipListItem item = save(again);
        EXPECT_EQ(item.copied_from_app, c.app) << c.name;
        EXPECT_EQ(item.copied_from_app_icon, c.icon) << c.name;
        // "NULL" matches how query_column renders a NULL column.
        EXPECT_EQ(column_of(item.id, "copied_from_app"), c.app.value_or("NULL")) << c.name;
    }
}

TEST_F(SaveClip, ImagesNeedASourceApplicationUnlessAllowed) {
    EXPECT_TRUE(stores_nothing(image_clip(std::nullopt, false)));
    // "Tavrinel.EXE" matches this program's name after lower-casing, so it is rejected like a
    // missing app.
    EXPECT_TRUE(stores_nothing(image_clip("Tavrinel.EXE", false)));
    EXPECT_EQ(count(), "0");
    const ClipListItem allowed = save(image_clip(std::nullopt, true));
    EXPECT_EQ(allowed.content_type, "image");
    // The image preview is built from width by height.
    EXPECT_EQ(allowed.text_preview, "Image 2x2");
    // An equal stored image is refreshed even when the record would not be inserted.
    set_column(allowed.id, "created_at = '2001-01-01 00:00:00'");
    // Because the hash matches a stored row, the save refreshes that row even with no app and no
    // allow flag.
    const ClipListItem refreshed = save(image_clip(std::nullopt, false));
    EXPECT_EQ(refreshed.id, allowed.id);
    EXPECT_GT(refreshed.created_at, "2001-01-01 00:00:00");
    EXPECT_EQ(count(), "1");
}

TEST_F(SaveClip, ImagesFromOtherApplicationsAreStored) {
    const ClipListItem item = save(image_clip("Paint", false));
    EXPECT_EQ(item.copied_from_app, "Paint");
    EXPECT_EQ(count(), "1");
}

TEST_F(SaveClip, SourceIdsStayUnique) {
    auto from_history = [](const std::string& text, const std::string& id) {
        return *build_text_clip(text, "text", std::nullopt, id, "2024-01-01 00:00:00");
    };
    const ClipListItem first = save(from_history("one", "item-1"));
    EXPECT_EQ(column_of(first.id, "source_id"), "item-1");
    // A new content whose source id another row holds stores nothing.
    EXPECT_TRUE(stores_nothing(from_history("two", "item-1")));
    EXPECT_EQ(count(), "1");
    // Known content without a source id takes a free one...
    const ClipListItem plain = save(text_clip("three"));
    // Stored content with no source id takes the offered free one.
    EXPECT_EQ(save(from_history("three", "item-3")).id, plain.id);
    EXPECT_EQ(column_of(plain.id, "source_id"), "item-3");
    // ...keeps its own...
    save(from_history("three", "item-99"));
    // A row that already has a source id keeps it.
    EXPECT_EQ(column_of(plain.id, "source_id"), "item-3");
    // ...and stays without one when the offered id is held by another row.
    const ClipListItem other = save(text_clip("four"));
    save(from_history("four", "item-1"));
    // The offered id belongs to the first row, so this row stays without one.
    EXPECT_EQ(column_of(other.id, "source_id"), "NULL");
}

TEST_F(SaveClip, AFailedSaveLeavesNothing) {
    CapturedClip bad = text_clip("bogus type");
    // "file" is outside the CHECK list, so the insert fails inside the save.
    bad.content_type = "file";
    const std::string before = read_file(db_);
    auto saved = save_captured_clip(db_, bad, false);
    ASSERT_FALSE(saved.ok());
    // The error text is SQLite's constraint message, passed through unchanged.
    EXPECT_EQ(saved.error(), "CHECK constraint failed: content_type IN ('text', 'url', 'image')");
    EXPECT_EQ(count(), "0");
    EXPECT_EQ(query_one(db_, "SELECT COUNT(*) FROM clips_fts WHERE clips_fts MATCH 'bogus'"), "0");
    // After the rollback, the database file matches its earlier bytes exactly.
    EXPECT_EQ(read_file(db_), before);
}

TEST_F(SaveClip, ConcurrentSaversOfTheSameContentNeverFailOrDuplicate) {
    // Each save takes the write lock when it begins, so racing savers queue behind each other
    // instead of failing on a read snapshot that another writer has made stale.
    constexpr int kThreads = 8;
    constexpr int kSaves = 15;
    std::vector<std::thread> threads;
    // Each thread writes only its own slot, so the error strings need no lock. A slot keeps the
    // last error that thread saw.
    std::vector<std::string> errors(kThreads);
    for (std::size_t t = 0; t < errors.size(); ++t) {
        // t is captured by value so each thread keeps its own index, while the database path and
        // errors are shared by reference.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kSaves; ++i) {
                auto saved =
                    save_captured_clip(db_, text_clip("shared " + std::to_string(i % 3)), false);
                if (!saved.ok())
                    errors[t] = saved.error();
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (const std::string& error : errors)
        EXPECT_EQ(error, "");
    // i % 3 gives three distinct texts, so 120 saves must leave exactly three rows.
    EXPECT_EQ(count(), "3");
}

TEST(SaveClipFile, MissingFolderGivesSqlitesMessage) {
    test::TempFolder folder;
    auto saved = save_captured_clip(folder / "absent" / "tavrinel.db", text_clip("x"), false);
    ASSERT_FALSE(saved.ok());
    // A missing folder surfaces as SQLite's open error message.
    EXPECT_EQ(saved.error(), "unable to open database file");
}

TEST(ProgramName, IsExactAfterLowerCasing) {
    // Matching ignores case and accepts an optional ".exe".
    for (std::string_view name : {"tavrinel", "Tavrinel", "TAVRINEL.EXE", "tavrinel.exe"}) {
        EXPECT_TRUE(is_this_program_name(name)) << name;
    }
    for (std::string_view name :
         {"tavrinel2", " tavrinel", "tavrinel.exe.bak", "", "Tavrinel App"}) {
        EXPECT_FALSE(is_this_program_name(name)) << name;
    }
}

}  // namespace
}  // namespace tavrinel::store
