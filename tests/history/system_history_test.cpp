// The system clipboard history on the fake service and a real database: the import's status
// reports, how each kind of item becomes a clip, its order and de-duplication, its failures,
// item times, and clearing.
#include "history/system_history_import.h"

#include <gtest/gtest.h>

#include <limits>

#include "common/image_codec.h"
#include "common/utc_time.h"
#include "history/system_history_clear.h"
#include "platform/fake/fake_platform.h"
#include "platform/linux/posix_system_io.h"
#include "store/clip_database.h"
#include "store/clip_queries.h"
#include "support/temp_folder.h"

namespace tavrinel::history {
namespace {

using platform::SystemHistoryContent;
using platform::SystemHistoryItem;
using platform::SystemHistoryListing;

// 100-nanosecond ticks since 1601 of a UTC time text.
std::int64_t ticks_of(const std::string& text) {
    // 11644473600 is the number of seconds from 1601-01-01 to 1970-01-01, and each second has
    // 10,000,000 ticks; 1970-01-01 00:00:00 becomes 116444736000000000.
    const auto time = parse_utc_time(text);
    EXPECT_TRUE(time.has_value());
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(time->time_since_epoch()).count();
    return (seconds + 11644473600LL) * 10000000LL;
}

SystemHistoryItem text_item(std::string id, std::string text, const std::string& at,
                            SystemHistoryContent kind = SystemHistoryContent::Text) {
    SystemHistoryItem item;
    item.id = std::move(id);
    item.kind = kind;
    item.text = std::move(text);
    item.universal_time = ticks_of(at);
    return item;
}

class SystemHistoryTest : public testing::Test {
  protected:
    void SetUp() override {
        db_ = folder_ / "tavrinel.db";
        ASSERT_TRUE(store::init_clip_database(tavrinel::platform::native_system_io(), db_).ok());
    }
    // Sets a success status with the given items, as the fake service will list them.
    void set_items(std::vector<SystemHistoryItem> items) {
        fake_.system_history.set_listing(
            SystemHistoryListing{platform::kHistoryStatusSuccess, std::move(items)});
    }
    // Loads ids 1 up to the count plus 10 and keeps those that exist, giving the clips in
    // ascending id order even if a few ids are unused.
    std::vector<store::StoredClip> stored_oldest_first() {
        std::vector<store::StoredClip> clips;
        auto total = store::count_clips(db_);
        for (std::int64_t id = 1; total.ok() && id <= *total + 10; ++id) {
            auto clip = store::load_clip_by_id(db_, id);
            if (clip.ok())
                clips.push_back(*clip);
        }
        return clips;
    }

    tavrinel::test::TempFolder folder_;
    std::filesystem::path db_;
    platform::fake::FakePlatform fake_;
};

// A status other than success is still an ok result: the message explains it, the listed item is
// ignored, and an unknown status such as 7 is echoed in the text.
TEST_F(SystemHistoryTest, StatusProblemsAreReportsWithoutItems) {
    struct Case {
        int status;
        std::string message;
    };
    const Case cases[] = {
        {platform::kHistoryStatusDisabled,
         "Windows clipboard history is disabled. Turn on Clipboard history in Windows Settings "
         "to import older items."},
        {platform::kHistoryStatusAccessDenied,
         "Windows denied clipboard history access for Tavrinel."},
        {7, "Windows clipboard history returned an unexpected status: 7."},
    };
    for (const Case& c : cases) {
        fake_.system_history.set_listing(
            SystemHistoryListing{c.status, {text_item("1", "hidden", "2024-01-01 00:00:00")}});
        auto report = import_system_history(fake_.system_history, fake_.system_io, db_);
        ASSERT_TRUE(report.ok()) << report.error();
        EXPECT_EQ(report->status_message, c.message);
        EXPECT_EQ(report->imported_count, 0u);
        EXPECT_FALSE(report->history_available);
    }
    // None of the three runs stored the hidden item.
    EXPECT_EQ(*store::count_clips(db_), 0);
}

TEST_F(SystemHistoryTest, AnEmptyHistoryIsAvailable) {
    set_items({});
    auto report = import_system_history(fake_.system_history, fake_.system_io, db_);
    ASSERT_TRUE(report.ok());
    EXPECT_EQ(report->status_message,
              "Windows clipboard history is enabled, but no saved items were returned.");
    EXPECT_EQ(report->imported_count, 0u);
    EXPECT_TRUE(report->history_available);
}

// Eleven items go in and six become clips. Only the item with a read error (position 9) and the
// image that does not decode (position 10) are expected in the log, counting positions from zero
// in listing order.
TEST_F(SystemHistoryTest, ItemsBecomeClipsOldestFirstAndSkipsAreSilentOrLogged) {
    DecodedImage pixels;
    pixels.width = 1;
    pixels.height = 1;
    pixels.pixels = {1, 2, 3, 255};
    SystemHistoryItem image;
    image.id = "img";
    image.kind = SystemHistoryContent::Bitmap;
    image.image_bytes = *encode_png(pixels);
    image.universal_time = ticks_of("2024-01-01 00:00:00");
    SystemHistoryItem broken = text_item("broken", "x", "2024-01-01 00:00:00");
    broken.read_error = "the item vanished";
    SystemHistoryItem bad_image = image;
    bad_image.id = "bad-image";
    bad_image.image_bytes = {1, 2, 3};
    SystemHistoryItem rich = text_item("rich", "bold words", "2024-01-03 00:00:00");
    // Only the part between the StartFragment and EndFragment markers is expected as the stored
    // rich text.
    rich.html = "<html><body><!--StartFragment--><b>bold</b> words<!--EndFragment--></body>";

    set_items({
        text_item("late", "newest text", "2024-01-05 00:00:00"),
        text_item("link", "https://example.org/a", "2024-01-02 00:00:00",
                  SystemHistoryContent::WebLink),
        text_item("url-text", "https://example.org/b", "2024-01-04 00:00:00"),
        rich,
        text_item("same-a", "same time first", "2024-01-01 00:00:00"),
        text_item("same-b", "same time second", "2024-01-01 00:00:00"),
        text_item("blank", " \n\t ", "2024-01-01 00:00:00"),
        text_item("nothing", "", "2024-01-01 00:00:00", SystemHistoryContent::None),
        image,
        broken,
        bad_image,
    });
    // The skip messages go to stderr, so it is captured around the import alone.
    testing::internal::CaptureStderr();
    auto report = import_system_history(fake_.system_history, fake_.system_io, db_);
    const std::string errors = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(report.ok()) << report.error();
    EXPECT_EQ(report->status_message, "Imported 6 item(s) from Windows clipboard history.");
    EXPECT_EQ(report->imported_count, 6u);
    EXPECT_TRUE(report->history_available);
    EXPECT_NE(errors.find("Skipping clipboard history item 9: the item vanished\n"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("Skipping clipboard history item 10: "), std::string::npos) << errors;

    const auto clips = stored_oldest_first();
    ASSERT_EQ(clips.size(), 6u);
    // Clips come out oldest first by item time, and the two items at the same time keep their
    // listing order. "url-text" is a Text item yet is stored as url, so its text decides the type
    // as well as a WebLink kind does.
    const char* ids[] = {"same-a", "same-b", "link", "rich", "url-text", "late"};
    const char* types[] = {"text", "text", "url", "text", "url", "text"};
    for (std::size_t i = 0; i < clips.size(); ++i) {
        EXPECT_EQ(clips[i].source_id, ids[i]);
        EXPECT_EQ(clips[i].content_type, types[i]);
        EXPECT_FALSE(clips[i].is_locked);
        EXPECT_EQ(clips[i].copied_from_app, std::nullopt);
    }
    EXPECT_EQ(clips[3].rich_text_html, "<b>bold</b> words");
    // The stored creation time is the item's UTC time as text.
    EXPECT_EQ(clips[5].created_at, "2024-01-05 00:00:00");
}

// The second run reports both items as imported but adds no row, so imported_count is not a count
// of new rows.
TEST_F(SystemHistoryTest, ImportingTwiceAddsNoSecondRow) {
    set_items({text_item("1", "kept once", "2024-01-01 00:00:00"),
               text_item("2", "also once", "2024-01-02 00:00:00")});
    ASSERT_TRUE(import_system_history(fake_.system_history, fake_.system_io, db_).ok());
    auto again = import_system_history(fake_.system_history, fake_.system_io, db_);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->imported_count, 2u);
    EXPECT_EQ(*store::count_clips(db_), 2);
}

TEST_F(SystemHistoryTest, ListingAndSavingFailuresEndTheImport) {
    // Fails the fake's "history.list_items" operation; its message becomes the import's error
    // unchanged.
    fake_.log.set_failure("history.list_items", "the system refused");
    auto listed = import_system_history(fake_.system_history, fake_.system_io, db_);
    ASSERT_FALSE(listed.ok());
    EXPECT_EQ(listed.error(), "the system refused");
    fake_.log.clear_failure("history.list_items");

    // A database path in a folder that does not exist makes saving fail with SQLite's open error.
    set_items({text_item("1", "goes nowhere", "2024-01-01 00:00:00")});
    auto saved =
        import_system_history(fake_.system_history, fake_.system_io, folder_ / "missing" / "x.db");
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), "unable to open database file");
}

TEST_F(SystemHistoryTest, ItemTimesAreUtcTextAndImpossibleOnesAreNow) {
    EXPECT_EQ(history_item_time_text(ticks_of("2024-03-01 09:05:00")), "2024-03-01 09:05:00");
    // A remainder below one second is dropped, also before 1970.
    EXPECT_EQ(history_item_time_text(ticks_of("2024-03-01 09:05:00") + 9999999),
              "2024-03-01 09:05:00");
    // Half a second after 23:59:59 on the last day of 1969 is -0.5 Unix seconds, and the expected
    // text keeps 23:59:59, so rounding goes toward the earlier second rather than toward zero.
    EXPECT_EQ(history_item_time_text(ticks_of("1969-12-31 23:59:59") + 5000000),
              "1969-12-31 23:59:59");
    // Zero ticks is the 1601 epoch itself.
    EXPECT_EQ(history_item_time_text(0), "1601-01-01 00:00:00");
    // Neither extreme maps to a representable date, yet each must still give valid UTC text no
    // earlier than 2024, which fits the current time.
    for (std::int64_t impossible :
         {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()}) {
        const std::string text = history_item_time_text(impossible);
        EXPECT_TRUE(is_utc_time_text(text)) << text;
        EXPECT_GE(text, "2024-01-01 00:00:00");
    }
}

TEST_F(SystemHistoryTest, ClearingEmptiesTheClipboardThenTheHistory) {
    fake_.system_history.set_clear_history_result(true);
    // The result is the service's answer to clearing the history, true or false as the fake is
    // set.
    EXPECT_EQ(*clear_system_clipboard_history(fake_.system_history), true);
    fake_.system_history.set_clear_history_result(false);
    EXPECT_EQ(*clear_system_clipboard_history(fake_.system_history), false);

    // Emptying the log first means the check below sees only calls from this clearing.
    fake_.log.clear();
    fake_.log.set_failure("history.clear_clipboard", "clipboard busy");
    auto failed = clear_system_clipboard_history(fake_.system_history);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), "clipboard busy");
    // When emptying the clipboard fails, the history is never cleared, so the clipboard step must
    // come first.
    EXPECT_FALSE(fake_.log.contains("history.clear_history"));
}

}  // namespace
}  // namespace tavrinel::history
