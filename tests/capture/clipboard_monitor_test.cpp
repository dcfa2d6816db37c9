// The monitor's poll on the fake clipboard: repeats, A-B-A, suppression, empty text, busy
// clipboards, read errors and their lines, first-pass images, origin tracking, automatic
// locking, seeding, poisoned locks, save errors and the retention schedule.
#include "capture/clipboard_monitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include <nlohmann/json.hpp>

#include "capture/capture_test_support.h"
#include "common/utf8.h"
#include "platform/linux/posix_system_io.h"
#include "store/clip_records.h"
#include "store/save_clip.h"

namespace tavrinel::capture {
namespace {

using test::CaptureFixture;
using test::png_of;
using test::poison;
using test::solid_image;

// All setup comes from CaptureFixture: the fakes, the database, the settings and the clock, plus
// lines_ for logged messages.
class ClipboardMonitorTest : public CaptureFixture {};

// A bottom-up 24-bit bitmap of width × height (file and information header), with its
// pixel data cut to `pixel_bytes` (a complete one has height × the padded row size).
std::vector<std::uint8_t> bitmap_24(std::uint32_t width, std::uint32_t height,
                                    std::size_t pixel_bytes) {
    // Every field is written little-endian by put, lowest byte first. Example: 4 × 3 pixels at 3
    // bytes each gives 12-byte rows, already a multiple of 4, so a complete image has 36 pixel
    // bytes.
    std::vector<std::uint8_t> out;
    const auto put = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    out = {'B', 'M'};
    // The file size field: 14 file-header bytes plus 40 information-header bytes, then the pixels.
    put(static_cast<std::uint32_t>(54 + pixel_bytes), 4);
    put(0, 4);
    // The pixel data starts right after both headers, at byte 54.
    put(54, 4);
    put(40, 4);
    put(width, 4);
    put(height, 4);
    // One plane, 24 bits per pixel.
    put(1, 2);
    put(24, 2);
    // The six remaining information-header fields are left at zero.
    for (int i = 0; i < 6; ++i)
        put(0, 4);
    out.resize(out.size() + pixel_bytes, 0x80);
    return out;
}

// Hashes raw text bytes with no HTML, the same way the store does. Tests use it to predict
// last_hash and to plant suppressed hashes.
std::string hash_of_text(std::string_view type, std::string_view text) {
    return store::compute_content_hash(
        type, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
        std::nullopt);
}

// The preview collapses runs of whitespace, but last_hash is taken from the raw text. The source
// "gedit" with its PNG icon comes from the fake foreground application. The event payload must
// equal the JSON of the stored row.
TEST_F(ClipboardMonitorTest, CopiedTextIsStoredWithItsSourceAndAnnounced) {
    ClipboardMonitor& monitor = start_monitor();
    copy_text("  hello   world ");
    monitor.poll_once();

    auto list = rows();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].content_type, "text");
    EXPECT_EQ(list[0].text_preview, "hello world");
    EXPECT_EQ(list[0].copied_from_app, "gedit");
    ASSERT_TRUE(list[0].copied_from_app_icon.has_value());
    EXPECT_TRUE(list[0].copied_from_app_icon->starts_with("data:image/png;base64,"));
    EXPECT_FALSE(list[0].is_locked);

    auto events = fake_.app.emitted_named("clip-added");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].payload_json, store::to_json(list[0]).dump());
    EXPECT_EQ(monitor.last_hash(), hash_of_text("text", "  hello   world "));
    EXPECT_TRUE(lines_.empty());
}

// Upper-case "HTTPS" is still typed as a link, and the stored HTML is the fragment between the
// markers. When text and an image are both present, the text is stored and the image is never
// read.
TEST_F(ClipboardMonitorTest, LinksHtmlAndTextBesideAnImage) {
    ClipboardMonitor& monitor = start_monitor();
    copy_text("HTTPS://example.com", "<html><!--StartFragment--><a>x</a><!--EndFragment-->");
    monitor.poll_once();
    auto list = rows();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].content_type, "url");
    auto stored = store::load_clip_by_id(db_, list[0].id);
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored->rich_text_html, "<a>x</a>");

    platform::fake::FakeClipboardContent both =
        platform::fake::FakeClipboardContent::of_text("words");
    both.image =
        platform::ClipboardImage{platform::ClipboardImageFormat::Png, png_of(solid_image(2, 2, 9))};
    fake_.clipboard.set_content(both);
    monitor.poll_once();
    list = rows();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].content_type, "text");
    EXPECT_FALSE(fake_.log.contains("clipboard.read_image"));
}

// The second copy changes the sequence number but not the content, so nothing new is stored. The
// sequence is still recorded.
TEST_F(ClipboardMonitorTest, SameContentTwiceStoresOneClipAndOneEvent) {
    ClipboardMonitor& monitor = start_monitor();
    copy_text("repeat me");
    monitor.poll_once();
    copy_text("repeat me");
    monitor.poll_once();
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_EQ(clip_added_count(), 1u);
    EXPECT_EQ(monitor.last_sequence(), fake_.clipboard.sequence_number());
}

// The third copy brings back A's existing row, with the same id and a createdAt no earlier than
// before, and announces it again. That gives two rows but three events.
TEST_F(ClipboardMonitorTest, ABAStoresAAgainAndAnnouncesIt) {
    ClipboardMonitor& monitor = start_monitor();
    for (const char* text : {"A text", "B text", "A text"}) {
        copy_text(text);
        monitor.poll_once();
    }
    auto list = rows();
    ASSERT_EQ(list.size(), 2u);
    auto events = fake_.app.emitted_named("clip-added");
    ASSERT_EQ(events.size(), 3u);
    auto first = nlohmann::json::parse(events[0].payload_json);
    auto third = nlohmann::json::parse(events[2].payload_json);
    EXPECT_EQ(third["id"], first["id"]);  // A's row came back rather than a second one
    EXPECT_EQ(third["textPreview"], "A text");
    EXPECT_GE(third["createdAt"].get<std::string>(), first["createdAt"].get<std::string>());
}

// With the sequence number unchanged since the last read, a poll reads nothing.
TEST_F(ClipboardMonitorTest, UnchangedSequenceDoesNotReadTheClipboard) {
    ClipboardMonitor& monitor = start_monitor();
    copy_text("once");
    monitor.poll_once();
    fake_.log.clear();
    monitor.poll_once();
    monitor.poll_once();
    EXPECT_FALSE(fake_.log.contains("clipboard.read_text"));
}

// A matching suppressed hash is consumed and the clip is skipped. last_hash still becomes that
// hash, so the write counts as seen.
TEST_F(ClipboardMonitorTest, OwnWriteIsSkippedOnceAndTheNextCopyIsStored) {
    ClipboardMonitor& monitor = start_monitor();
    const std::string hash = hash_of_text("text", "our own write");
    ASSERT_TRUE(set_suppressed_hash(*suppressed_, hash).ok());
    copy_text("our own write");
    monitor.poll_once();
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(clip_added_count(), 0u);
    EXPECT_EQ(suppressed_value(), std::nullopt);
    EXPECT_EQ(monitor.last_hash(), hash);

    copy_text("someone else's copy");
    monitor.poll_once();
    EXPECT_EQ(rows().size(), 1u);
}

// A hash that does not match stays set across both a new copy and its repeat, waiting for the
// write it belongs to.
TEST_F(ClipboardMonitorTest, NonMatchingSuppressedHashStaysUntilItMatches) {
    ClipboardMonitor& monitor = start_monitor();
    const std::string pending = hash_of_text("text", "later");
    ASSERT_TRUE(set_suppressed_hash(*suppressed_, pending).ok());
    copy_text("first");
    monitor.poll_once();
    copy_text("first");  // a repeat leaves it too
    monitor.poll_once();
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_EQ(suppressed_value(), pending);
}

// Text made only of whitespace, including multibyte characters that the monitor treats as blank,
// stores nothing. Its sequence is still taken and the first pass ends.
TEST_F(ClipboardMonitorTest, BlankTextIsNothingAndItsSequenceIsTaken) {
    ClipboardMonitor& monitor = start_monitor();
    copy_text(" \t\n\xE3\x80\x80\xC2\xA0");
    monitor.poll_once();
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(monitor.last_sequence(), fake_.clipboard.sequence_number());
    EXPECT_FALSE(monitor.first_pass());
}

// Built with an explicit length so that the embedded NUL and the bytes after it reach the fake
// clipboard.
TEST_F(ClipboardMonitorTest, TextIsCutAtItsFirstNul) {
    ClipboardMonitor& monitor = start_monitor();
    copy_text(std::string("kept\0dropped", 12));
    monitor.poll_once();
    auto list = rows();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].text_preview, "kept");
}

// A busy clipboard logs nothing and leaves the sequence untaken (0), so the same content is read
// again once it frees up. The first pass is over all the same.
TEST_F(ClipboardMonitorTest, OccupiedClipboardIsRetriedSilently) {
    ClipboardMonitor& monitor = start_monitor();
    copy_text("busy for now");
    fake_.clipboard.set_occupied(true);
    monitor.poll_once();
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(monitor.last_sequence(), 0u);
    EXPECT_FALSE(monitor.first_pass());
    EXPECT_TRUE(lines_.empty());

    fake_.clipboard.set_occupied(false);
    monitor.poll_once();
    EXPECT_EQ(rows().size(), 1u);
}

// A failed read leaves the sequence untaken, so each poll tries again and logs again. The first
// successful read stores the clip without adding a line.
TEST_F(ClipboardMonitorTest, ReadErrorsAreLoggedEachPollUntilTheContentReads) {
    ClipboardMonitor& monitor = start_monitor();
    copy_text("unreadable");
    fake_.log.set_failure("clipboard.read_text", "The clipboard data is gone.");
    monitor.poll_once();
    monitor.poll_once();
    EXPECT_EQ(lines_,
              (std::vector<std::string>{"Clipboard read failed: The clipboard data is gone.",
                                        "Clipboard read failed: The clipboard data is gone."}));
    EXPECT_EQ(monitor.last_sequence(), 0u);

    fake_.log.clear_failure("clipboard.read_text");
    monitor.poll_once();
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_EQ(lines_.size(), 2u);
}

// A read that its owner fails the same way every time (too large, a transfer that never ends)
// is logged once and not tried again while that owner holds the clipboard; other failures and
// a busy owner keep being retried. The next owner's copy is stored either way.
TEST_F(ClipboardMonitorTest, ReadThatWouldFailAgainIsNotRetriedWhileItsOwnerStays) {
    using platform::ClipboardReadStatus;
    using std::chrono::milliseconds;
    struct Case {
        const char* why;
        ClipboardReadStatus status;
        std::size_t reads;  // of three polls
        std::size_t lines;
        milliseconds wait;
    };
    // TooLarge and Unending are tried once and logged once, and the monitor then waits the full
    // 300 s. Failed is retried and logged on every poll. Occupied is retried on every poll without
    // a line. Both of these last two ask for the short poll interval.
    const Case cases[] = {
        {"too large", ClipboardReadStatus::TooLarge, 1, 1, milliseconds(300'000)},
        {"never ends", ClipboardReadStatus::Unending, 1, 1, milliseconds(300'000)},
        {"another failure", ClipboardReadStatus::Failed, 3, 3, kPollInterval},
        {"busy", ClipboardReadStatus::Occupied, 3, 0, kPollInterval},
    };
    ClipboardMonitor& monitor = start_monitor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        lines_.clear();
        fake_.log.clear();
        platform::fake::FakeClipboardContent held =
            platform::fake::FakeClipboardContent::of_text(std::string("held, ") + c.why);
        held.read_failure = platform::fake::FakeReadFailure{c.status, "cannot be read"};
        fake_.clipboard.set_content(std::move(held));
        ClipboardMonitor::Poll poll;
        for (int i = 0; i < 3; ++i)
            poll = monitor.poll_once();
        // Each read ends at its first request to the owner.
        const auto entries = fake_.log.entries();
        EXPECT_EQ(
            std::count_if(entries.begin(), entries.end(),
                          [](const std::string& e) { return e.starts_with("clipboard.read_"); }),
            static_cast<std::ptrdiff_t>(c.reads));
        EXPECT_EQ(lines_,
                  std::vector<std::string>(c.lines, "Clipboard read failed: cannot be read"));
        // The wait is derived from the last of the three polls.
        EXPECT_EQ(monitor.idle_wait(poll), c.wait);

        // Whatever the failure, a copy from the next owner is stored and listed first.
        const std::size_t stored = rows().size();
        copy_text(std::string("next owner after ") + c.why);
        monitor.poll_once();
        ASSERT_EQ(rows().size(), stored + 1);
        EXPECT_EQ(rows()[0].text_preview, std::string("next owner after ") + c.why);
    }
}

// Content that its source marks with the hint "secret" is not read, stored, announced or
// logged, whatever the settings, and stays on the clipboard; other hints change nothing.
TEST_F(ClipboardMonitorTest, ContentThatItsSourceMarksSecretIsNotRecorded) {
    struct Case {
        std::optional<std::string> hint;
        bool stored;
    };
    // Only the exact lower-case hint "secret" hides the content. "Secret", an empty hint and no
    // hint all store it.
    const Case cases[] = {
        {"secret", false}, {"public", true}, {"Secret", true}, {"", true}, {std::nullopt, true}};
    settings_.master_password_set = true;  // automatic locking would lock it, were it stored
    settings_.sensitive_clips_enabled = true;
    ClipboardMonitor& monitor = start_monitor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint.value_or("no hint"));
        fake_.log.clear();
        const std::size_t stored = rows().size();
        const std::size_t events = clip_added_count();
        platform::fake::FakeClipboardContent copied = platform::fake::FakeClipboardContent::of_text(
            "password=" + c.hint.value_or("none"), "<b>html</b>");
        copied.privacy_hint = c.hint;
        fake_.clipboard.set_content(copied);
        monitor.poll_once();
        EXPECT_EQ(rows().size(), stored + (c.stored ? 1 : 0));
        EXPECT_EQ(clip_added_count(), events + (c.stored ? 1 : 0));
        // Secret content is not even read, either as text or as HTML.
        EXPECT_EQ(fake_.log.contains("clipboard.read_text"), c.stored);
        EXPECT_EQ(fake_.log.contains("clipboard.read_html"), c.stored);
        // The sequence is taken even for secret content, so it is not examined again.
        EXPECT_EQ(monitor.last_sequence(), fake_.clipboard.sequence_number());
        EXPECT_EQ(fake_.clipboard.content().text, copied.text);
    }
    EXPECT_TRUE(lines_.empty());
    EXPECT_EQ(suppressed_value(), std::nullopt);
}

// A secret in between two copies of the same text: the second copy is stored again (brought
// to the top) and announced, as after any other content.
TEST_F(ClipboardMonitorTest, SameTextAroundASecretIsStoredAgain) {
    ClipboardMonitor& monitor = start_monitor();
    copy_text("around the secret");
    monitor.poll_once();
    platform::fake::FakeClipboardContent secret =
        platform::fake::FakeClipboardContent::of_text("hunter2");
    secret.privacy_hint = "secret";
    fake_.clipboard.set_content(secret);
    monitor.poll_once();
    copy_text("around the secret");
    monitor.poll_once();
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_EQ(clip_added_count(), 2u);
}

// Each case starts a fresh monitor and expects exactly one line, "Clipboard read failed: "
// followed by the decoder's message, and no row.
TEST_F(ClipboardMonitorTest, UndecodableContentGivesTheDecodersLine) {
    struct Case {
        const char* why;
        std::function<void()> copy;
        std::string line;
    };
    // A 0xFF byte never occurs in valid UTF-8.
    std::string invalid_text = "ab\xFF";
    const Case cases[] = {
        {"text that is not UTF-8", [&] { copy_text(invalid_text); },
         "Clipboard read failed: " + check_utf8(invalid_text).error()},
        {"PNG target that is not an image",
         [this] {
             copy_image({'n', 'o', 't', ' ', 'p', 'n', 'g'});
         },
         "Clipboard read failed: " +
             decode_image_rgba8(std::vector<std::uint8_t>{'n', 'o', 't', ' ', 'p', 'n', 'g'})
                 .error()},
        {"bitmap shorter than its header",
         [this] {
             // Four bytes cannot hold the 54 header bytes.
             copy_image({'B', 'M', 0, 0}, platform::ClipboardImageFormat::Bmp);
         },
         "Clipboard read failed: Clipboard bitmap was shorter than its header."},
        {"bitmap missing rows its header counts",
         [this] { copy_image(bitmap_24(4, 3, 12), platform::ClipboardImageFormat::Bmp); },
         "Clipboard read failed: Clipboard image data had an invalid size."},
        {"bitmap missing the last byte of its last row",
         [this] { copy_image(bitmap_24(4, 3, 35), platform::ClipboardImageFormat::Bmp); },
         "Clipboard read failed: Clipboard image data had an invalid size."},
    };
    for (const Case& c : cases) {
        lines_.clear();
        ClipboardMonitor& monitor = start_monitor();
        c.copy();
        monitor.poll_once();
        EXPECT_EQ(lines_, std::vector<std::string>{c.line}) << c.why;
        EXPECT_TRUE(rows().empty()) << c.why;
    }
}

// A known foreground application other than this program lets an image be stored on the first
// pass.
TEST_F(ClipboardMonitorTest, CompleteBitmapIsStoredAsAnImage) {
    platform::ForegroundApp app;
    app.display_name = "gimp";
    fake_.source_app.set_foreground_app(app);
    ClipboardMonitor& monitor = start_monitor();
    copy_image(bitmap_24(4, 3, 36), platform::ClipboardImageFormat::Bmp);
    monitor.poll_once();
    EXPECT_TRUE(lines_.empty());
    auto list = rows();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].content_type, "image");
}

// Unlike the four-byte bitmap that starts with 'B' 'M' and gives an error line, 200 bytes of 'x'
// count as no content. Nothing is logged and the sequence is taken.
TEST_F(ClipboardMonitorTest, UnreadableBitmapCountsAsNothing) {
    ClipboardMonitor& monitor = start_monitor();
    copy_image(std::vector<std::uint8_t>(200, 'x'), platform::ClipboardImageFormat::Bmp);
    monitor.poll_once();
    EXPECT_TRUE(lines_.empty());
    EXPECT_EQ(monitor.last_sequence(), fake_.clipboard.sequence_number());
}

// On the first pass an image is stored only when its source is a known application that is not
// this program. Otherwise last_hash stays empty, so the same image copied again is stored.
TEST_F(ClipboardMonitorTest, FirstPassImageNeedsAKnownOtherApplication) {
    struct Case {
        const char* why;
        std::optional<std::string> app;
        bool stored_on_first_pass;
    };
    const Case cases[] = {
        {"no source application", std::nullopt, false},
        {"this program", "Tavrinel", false},
        {"another application", "gimp", true},
    };
    // A different shade per case gives each case an image with its own hash.
    std::uint8_t shade = 1;
    for (const Case& c : cases) {
        // Each case gets a fresh database, so rows from an earlier case cannot count.
        test::TempFolder folder;
        db_ = folder / "tavrinel.db";
        ASSERT_TRUE(store::init_clip_database(tavrinel::platform::native_system_io(), db_).ok());
        platform::ForegroundApp app;
        app.display_name = c.app;
        fake_.source_app.set_foreground_app(app);

        ClipboardMonitor& monitor = start_monitor();
        auto png = png_of(solid_image(3, 2, shade++));
        copy_image(png);
        monitor.poll_once();
        EXPECT_EQ(rows().size(), c.stored_on_first_pass ? 1u : 0u) << c.why;
        if (!c.stored_on_first_pass) {
            EXPECT_EQ(monitor.last_hash(), std::nullopt) << c.why;
            copy_image(png);  // the same image copied again later is stored
            monitor.poll_once();
            auto list = rows();
            ASSERT_EQ(list.size(), 1u) << c.why;
            EXPECT_EQ(list[0].text_preview, "Image 3x2");
        }
    }
}

// With tracking off, the foreground application is never looked up.
TEST_F(ClipboardMonitorTest, OriginTrackingOffStoresNoApplication) {
    settings_.app_origin_tracking_enabled = false;
    ClipboardMonitor& monitor = start_monitor();
    copy_text("no origin");
    monitor.poll_once();
    auto list = rows();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].copied_from_app, std::nullopt);
    EXPECT_EQ(list[0].copied_from_app_icon, std::nullopt);
    EXPECT_FALSE(fake_.log.contains("source_app.foreground_app"));

    settings_poisoned_ = true;  // an unreadable snapshot looks the application up
    copy_text("with origin");
    monitor.poll_once();
    EXPECT_EQ(rows()[0].copied_from_app, "gedit");
}

// Locking needs sensitive clips on, automatic locking on, a master password and readable settings,
// and then applies only to text that looks sensitive. A locked clip's preview is replaced by
// "Sensitive text hidden".
TEST_F(ClipboardMonitorTest, AutomaticLockingOnlyWhenItsGateHolds) {
    struct Case {
        const char* why;
        bool sensitive_on;
        bool auto_lock;
        bool password;
        bool poisoned;
        std::string text;
        bool locked;
    };
    const Case cases[] = {
        {"gate holds", true, true, true, false, "Secret-Value-9", true},
        {"gate holds, ordinary text", true, true, true, false, "just some words", false},
        {"sensitive clips off", false, true, true, false, "Secret-Value-9", false},
        {"automatic locking off", true, false, true, false, "Secret-Value-9", false},
        {"no master password", true, true, false, false, "Secret-Value-9", false},
        {"settings unreadable", true, true, true, true, "Secret-Value-9", false},
    };
    for (const Case& c : cases) {
        test::TempFolder folder;
        db_ = folder / "tavrinel.db";
        ASSERT_TRUE(store::init_clip_database(tavrinel::platform::native_system_io(), db_).ok());
        settings_.sensitive_clips_enabled = c.sensitive_on;
        settings_.auto_lock_sensitive_clips = c.auto_lock;
        settings_.master_password_set = c.password;
        settings_poisoned_ = c.poisoned;
        ClipboardMonitor& monitor = start_monitor();
        copy_text(c.text);
        monitor.poll_once();
        auto list = rows();
        ASSERT_EQ(list.size(), 1u) << c.why;
        EXPECT_EQ(list[0].is_locked, c.locked) << c.why;
        EXPECT_EQ(list[0].text_preview == "Sensitive text hidden", c.locked) << c.why;
    }
}

// The seed is the hash of the first row in list order. The clip saved with true comes before the
// newer one, so copying its text again is skipped. A database file that does not exist, or an
// empty database, gives no seed.
TEST_F(ClipboardMonitorTest, SeedIsTheFirstListRowSoAFavoriteWins) {
    auto favorite = store::build_clipboard_text_clip("favorite text", std::nullopt);
    auto newer = store::build_clipboard_text_clip("newer text", std::nullopt);
    ASSERT_TRUE(store::save_captured_clip(db_, *favorite, true).ok());
    ASSERT_TRUE(store::save_captured_clip(db_, *newer, false).ok());
    EXPECT_EQ(seed_last_hash(db_), favorite->content_hash);

    ClipboardMonitor& monitor = start_monitor();
    copy_text("favorite text");
    monitor.poll_once();
    EXPECT_EQ(clip_added_count(), 0u);  // skipped as equal to the seed

    EXPECT_EQ(seed_last_hash(folder_ / "missing" / "none.db"), std::nullopt);
    test::TempFolder empty;
    ASSERT_TRUE(
        store::init_clip_database(tavrinel::platform::native_system_io(), empty / "tavrinel.db")
            .ok());
    EXPECT_EQ(seed_last_hash(empty / "tavrinel.db"), std::nullopt);
}

// A sequence number stuck at 0 gives no change signal, so every poll reads. last_hash alone keeps
// the repeat from being stored twice.
TEST_F(ClipboardMonitorTest, SequenceZeroReadsEveryPollAndReliesOnTheLastHash) {
    fake_.clipboard.set_sequence_override(0);
    ClipboardMonitor& monitor = start_monitor();
    copy_text("no counter");
    monitor.poll_once();
    monitor.poll_once();
    EXPECT_EQ(fake_.log.entries_named("clipboard.read_text").size(), 2u);
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_EQ(clip_added_count(), 1u);
    EXPECT_EQ(monitor.last_sequence(), 0u);
}

// A poisoned clipboard lock skips the whole poll. Nothing is read, the first pass is not used up,
// and no line is logged; only poll.lock_poisoned reports it.
TEST_F(ClipboardMonitorTest, PoisonedClipboardLockSkipsThePoll) {
    ClipboardMonitor& monitor = start_monitor();
    copy_text("waiting");
    poison(*clipboard_lock_);
    ClipboardMonitor::Poll poll = monitor.poll_once();
    EXPECT_TRUE(poll.lock_poisoned);
    EXPECT_TRUE(monitor.first_pass());
    EXPECT_FALSE(fake_.log.contains("clipboard.read_text"));
    EXPECT_TRUE(lines_.empty());
}

// A poisoned suppression lock drops the clip with a line, but the sequence is taken, so the clip
// is not read again.
TEST_F(ClipboardMonitorTest, PoisonedSuppressionLockDropsTheClip) {
    ClipboardMonitor& monitor = start_monitor();
    copy_text("lost clip");
    poison(*suppressed_);
    monitor.poll_once();
    EXPECT_EQ(lines_, std::vector<std::string>{
                          "Clipboard suppression lock failed: A shared application lock was "
                          "poisoned."});
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(monitor.last_sequence(), fake_.clipboard.sequence_number());
}

// A folder sits where the database file should be, so saving fails. last_hash stays empty, so the
// same text copied again is tried and logged again.
TEST_F(ClipboardMonitorTest, SaveErrorIsLoggedAndTheSameContentIsTriedAgainLater) {
    test::TempFolder other;
    std::filesystem::create_directory(other / "tavrinel.db");  // a folder where the file goes
    db_ = other / "tavrinel.db";
    ClipboardMonitor& monitor = start_monitor();
    copy_text("cannot be saved");
    monitor.poll_once();
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_TRUE(lines_[0].starts_with("Failed to persist clipboard item: ")) << lines_[0];
    EXPECT_EQ(monitor.last_hash(), std::nullopt);
    EXPECT_EQ(monitor.last_sequence(), fake_.clipboard.sequence_number());
    copy_text("cannot be saved");
    monitor.poll_once();
    EXPECT_EQ(lines_.size(), 2u);
}

// A failing emit neither stops the save nor updates last_hash; it adds no line.
TEST_F(ClipboardMonitorTest, EmitFailureIsDropped) {
    fake_.log.set_failure("app.emit", "no page");
    ClipboardMonitor& monitor = start_monitor();
    copy_text("stored anyway");
    monitor.poll_once();
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_TRUE(monitor.last_hash().has_value());
    EXPECT_TRUE(lines_.empty());
}

// Retention first runs 300 s after the monitor starts: at 299 s three rows remain, and at 300 s
// the limit of 1 keeps only the newest.
TEST_F(ClipboardMonitorTest, RetentionRunsEvery300Seconds) {
    settings_.clip_storage_limit = 1;
    ClipboardMonitor& monitor = start_monitor();
    for (const char* text : {"one", "two", "three"}) {
        copy_text(text);
        monitor.poll_once();
    }
    now_ += std::chrono::seconds(299);
    monitor.poll_once();
    EXPECT_EQ(rows().size(), 3u);
    now_ += std::chrono::seconds(1);
    monitor.poll_once();
    auto list = rows();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].text_preview, "three");
}

// Both retention steps fail on the folder and are logged in order. The next poll does not retry;
// the retry waits another 300 s. Poisoned settings make retention use defaults, so the storage
// limit of 0 set after start has no effect.
TEST_F(ClipboardMonitorTest, FailingRetentionIsLoggedAndRetried300SecondsLater) {
    test::TempFolder other;
    std::filesystem::create_directory(other / "tavrinel.db");
    db_ = other / "tavrinel.db";
    settings_.clip_expiry_enabled = true;
    settings_poisoned_ = true;  // retention then uses the default settings
    ClipboardMonitor& monitor = start_monitor();
    settings_.clip_storage_limit = 0;  // changing the live settings must not matter now
    now_ += std::chrono::seconds(300);
    monitor.poll_once();
    ASSERT_EQ(lines_.size(), 2u);
    EXPECT_TRUE(lines_[0].starts_with("Failed to clean expired clips: ")) << lines_[0];
    EXPECT_TRUE(lines_[1].starts_with("Failed to enforce clip storage limit: ")) << lines_[1];
    monitor.poll_once();
    EXPECT_EQ(lines_.size(), 2u);
    now_ += std::chrono::seconds(300);
    monitor.poll_once();
    EXPECT_EQ(lines_.size(), 4u);
}

// An idle monitor sleeps until the clipboard changes or retention is due; content still to be
// read (a busy owner, a failed read, no counter) is polled again after the short interval.
TEST_F(ClipboardMonitorTest, WaitsForTheNextChangeOrRetentionUnlessContentIsPending) {
    using std::chrono::milliseconds;
    // An idle monitor waits until the next retention is due: 300 s right after it, and 200 s once
    // 100 s have passed. Content that still needs reading gives the short kPollInterval instead: a
    // busy owner, a failed read, or a sequence stuck at 0.
    ClipboardMonitor& monitor = start_monitor();
    copy_text("stored once");
    EXPECT_EQ(monitor.idle_wait(monitor.poll_once()), milliseconds(300'000));
    now_ += std::chrono::seconds(100);
    EXPECT_EQ(monitor.idle_wait(monitor.poll_once()), milliseconds(200'000));
    now_ += std::chrono::seconds(200);
    // Retention is due: the wait ends at once, and the pass that follows resets the schedule.
    EXPECT_EQ(monitor.idle_wait(ClipboardMonitor::Poll{monitor.last_sequence(), false}),
              milliseconds(0));
    // The poll that runs retention resets the schedule to a full 300 s.
    EXPECT_EQ(monitor.idle_wait(monitor.poll_once()), milliseconds(300'000));

    copy_text("busy owner");
    fake_.clipboard.set_occupied(true);
    EXPECT_EQ(monitor.idle_wait(monitor.poll_once()), kPollInterval);
    fake_.clipboard.set_occupied(false);
    fake_.log.set_failure("clipboard.read_text", "broken read");
    EXPECT_EQ(monitor.idle_wait(monitor.poll_once()), kPollInterval);
    fake_.log.clear_failure("clipboard.read_text");
    EXPECT_EQ(monitor.idle_wait(monitor.poll_once()), milliseconds(300'000));
    EXPECT_EQ(rows().size(), 2u);

    fake_.clipboard.set_sequence_override(0);
    EXPECT_EQ(monitor.idle_wait(monitor.poll_once()), kPollInterval);
}

// run_while loops on its own thread until running turns false. Each copy is awaited for up to
// about 20 s, in 1 ms steps, for its clip-added event. join returns only after the loop has seen
// the flag.
TEST_F(ClipboardMonitorTest, RunningLoopStoresEachCopyAndStopsWhenAsked) {
    ClipboardMonitor& monitor = start_monitor();
    std::atomic<bool> running{true};
    std::thread loop([&] { monitor.run_while(running); });
    auto wait_for_events = [&](std::size_t count) {
        for (int i = 0; i < 20000 && clip_added_count() < count; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return clip_added_count();
    };
    copy_text("first while running");
    EXPECT_EQ(wait_for_events(1), 1u);
    copy_text("second while running");
    EXPECT_EQ(wait_for_events(2), 2u);
    running = false;
    loop.join();
    EXPECT_EQ(rows().size(), 2u);
}

}  // namespace
}  // namespace tavrinel::capture
