// Writing stored clips back on the fake clipboard: "activate_clip" replies and payloads, the
// suppression protocol end to end with the monitor, and every failure path of the writers.
#include "capture/clip_restore.h"

#include <gtest/gtest.h>

#include <future>

#include "capture/capture_test_support.h"
#include "capture/clipboard_html_format.h"
#include "common/utf8.h"
#include "store/save_clip.h"
#include "support/eventually.h"

namespace tavrinel::capture {
namespace {

using test::CaptureFixture;
using test::png_of;
using test::poison;
using test::solid_image;

class ClipRestoreTest : public CaptureFixture {
  protected:
    // Builds nothing itself: it takes a clip from one of the store's builders and saves it to the
    // fixture's database. It returns the new row's id. When the builder gave no clip, or saving
    // failed or returned no row, it records a nonfatal expectation and returns 0, so a later
    // activate of that id fails instead of crashing the test.
    std::int64_t store_clip(std::optional<store::CapturedClip> clip) {
        EXPECT_TRUE(clip.has_value());
        // Set on every clip stored here, because store_image below builds its clips with no
        // application arguments.
        clip->allow_image_without_app = true;
        auto saved = store::save_captured_clip(db_, *clip, false);
        EXPECT_TRUE(saved.ok() && saved->has_value());
        return saved.ok() && saved->has_value() ? (*saved)->id : 0;
    }
    std::int64_t store_text(std::string text, std::optional<std::string> html = std::nullopt) {
        return store_clip(store::build_clipboard_text_clip(std::move(text), std::move(html)));
    }
    std::int64_t store_image(const DecodedImage& image) {
        auto clip = store::build_image_clip(image, std::nullopt, std::nullopt);
        EXPECT_TRUE(clip.ok());
        return store_clip(std::move(clip).value());
    }
    // Routes the call through the fixture's fake application, fake system history and clipboard
    // access. Each write, restore and failure then shows up in fake_.log and fake_.clipboard.
    Result<std::string> activate(std::int64_t id) {
        return activate_clip(fake_.app, fake_.system_history, access(), id);
    }
};

// Only "url" and "image" get their own reply; every other type, even an unknown one such as
// "other", gets the text reply.
TEST_F(ClipRestoreTest, RepliesNameTheContentType) {
    EXPECT_EQ(activate_clip_reply("url"), "Link copied back to the clipboard.");
    EXPECT_EQ(activate_clip_reply("image"), "Image copied back to the clipboard.");
    EXPECT_EQ(activate_clip_reply("text"), "Text copied back to the clipboard.");
    EXPECT_EQ(activate_clip_reply("other"), "Text copied back to the clipboard.");
}

// Each case runs the full round trip with the monitor. Activation must call exactly one writer and
// leave a suppressed hash. The next poll must consume that hash without adding a row or a
// clip-added event. A fresh copy afterwards must still be stored, which shows the skip happens
// once only.
TEST_F(ClipRestoreTest, EachContentTypeIsWrittenAndItsReadBackIsSkippedOnce) {
    // A full HTML clipboard document with header and markers, as a clip captured with rich text
    // would hold it.
    const std::string cf_html = build_clipboard_html_format("<b>bold</b> text");
    struct Case {
        const char* why;
        std::function<std::int64_t()> store;
        std::string reply;
        std::string write_call;
    };
    // A link is written with the same write_text call as text but gets the link reply. HTML made
    // only of whitespace counts as no HTML, so that clip falls back to the plain-text writer.
    const Case cases[] = {
        {"text", [&] { return store_text("plain words"); }, "Text copied back to the clipboard.",
         "clipboard.write_text"},
        {"link", [&] { return store_text("https://example.com/a"); },
         "Link copied back to the clipboard.", "clipboard.write_text"},
        {"text with a full HTML document", [&] { return store_text("bold text", cf_html); },
         "Text copied back to the clipboard.", "clipboard.write_text_and_html"},
        {"text whose HTML is blank", [&] { return store_text("blank html", " \r\n "); },
         "Text copied back to the clipboard.", "clipboard.write_text"},
        {"image", [&] { return store_image(solid_image(4, 3, 200)); },
         "Image copied back to the clipboard.", "clipboard.write_image"},
    };
    for (const Case& c : cases) {
        std::int64_t id = c.store();
        ClipboardMonitor& monitor = start_monitor();
        monitor.poll_once();  // whatever was there before
        // Cleared after the first poll so that the count of write calls below covers only the
        // activation.
        fake_.log.clear();
        std::size_t rows_before = rows().size();
        std::size_t events_before = clip_added_count();

        auto reply = activate(id);
        ASSERT_TRUE(reply.ok()) << c.why << ": " << reply.error();
        EXPECT_EQ(*reply, c.reply) << c.why;
        EXPECT_EQ(fake_.log.entries_named(c.write_call).size(), 1u) << c.why;
        // The hash must already be set when activate returns, so that the monitor's next read of
        // the clipboard can match it.
        EXPECT_TRUE(suppressed_value().has_value()) << c.why;

        monitor.poll_once();
        EXPECT_EQ(suppressed_value(), std::nullopt) << c.why << ": read-back was not suppressed";
        EXPECT_EQ(rows().size(), rows_before) << c.why;
        EXPECT_EQ(clip_added_count(), events_before) << c.why;

        // An ordinary copy after the suppressed read-back must add exactly one row, so the
        // suppression did not stay in force.
        copy_text(std::string("another copy after ") + c.why);
        monitor.poll_once();
        EXPECT_EQ(rows().size(), rows_before + 1) << c.why;
    }
}

// The stored HTML is a whole clipboard document, but the clipboard receives only its fragment,
// next to the plain text.
TEST_F(ClipRestoreTest, FullHtmlDocumentIsWrittenAsItsFragment) {
    std::int64_t id = store_text("bold text", build_clipboard_html_format("<b>bold</b> text"));
    ASSERT_TRUE(activate(id).ok());
    EXPECT_EQ(fake_.clipboard.content().text, "bold text");
    EXPECT_EQ(fake_.clipboard.content().html, "<b>bold</b> text");
}

// Three clips that fail before anything is written. A locked clip gives the unlock message. An
// unknown id passes the store's "Query returned no rows" through unchanged. Image bytes that do
// not decode give the decoder's own error, with no suppressed hash left and no image write.
TEST_F(ClipRestoreTest, LockedMissingAndUndecodableClipsFail) {
    auto locked = store::build_clipboard_text_clip("Secret-Value-9", std::nullopt);
    locked->is_locked = true;
    std::int64_t locked_id = store_clip(locked);
    auto result = activate(locked_id);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "Unlock this sensitive clip before copying or pasting it.");

    result = activate(9999);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "Query returned no rows");

    store::CapturedClip broken;
    broken.content_type = "image";
    broken.text_preview = "Image 1x1";
    broken.raw_data = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    // Hashed the way the store hashes images, so the bogus bytes save as an ordinary image row.
    broken.content_hash = store::compute_content_hash("image", broken.raw_data, std::nullopt);
    result = activate(store_clip(broken));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), decode_image_rgba8(broken.raw_data).error());
    EXPECT_EQ(suppressed_value(), std::nullopt);
    EXPECT_FALSE(fake_.log.contains("clipboard.write_image"));
}

// A writer that fails returns its own message, and the hash set for that write is withdrawn.
// Otherwise the monitor would skip the next real copy whose hash happened to match. A poisoned
// clipboard lock must withdraw the hash in the same way.
TEST_F(ClipRestoreTest, FailedWritesWithdrawTheSuppressedHash) {
    std::int64_t id = store_text("will not be written");
    fake_.log.set_failure("clipboard.write_text", "The clipboard is in use by another program.");
    auto result = activate(id);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "The clipboard is in use by another program.");
    EXPECT_EQ(suppressed_value(), std::nullopt);

    fake_.log.clear_failure("clipboard.write_text");
    poison(*clipboard_lock_);
    result = activate(id);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "A shared application lock was poisoned.");
    EXPECT_EQ(suppressed_value(), std::nullopt);
}

// Each case first plants a hash from an earlier write. Any failure must leave nothing suppressed,
// not even that older hash: a missing or undecodable clip, a locked clip or a failed write.
TEST_F(ClipRestoreTest, FailedRestoreLeavesNoEarlierSuppressedHash) {
    auto locked = store::build_clipboard_text_clip("Secret-Value-9", std::nullopt);
    locked->is_locked = true;
    store::CapturedClip broken;
    broken.content_type = "image";
    broken.text_preview = "Image 1x1";
    // Starts with the PNG file signature and stops two bytes later, so it looks like an image but
    // cannot decode.
    broken.raw_data = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0};
    broken.content_hash = store::compute_content_hash("image", broken.raw_data, std::nullopt);
    struct Case {
        const char* why;
        std::function<std::int64_t()> store;
        const char* failing_call;  // "" when the clip itself fails
    };
    const Case cases[] = {
        {"image that does not decode", [&] { return store_clip(broken); }, ""},
        {"locked clip", [&] { return store_clip(locked); }, ""},
        {"missing clip", [] { return std::int64_t{9999}; }, ""},
        {"write that fails", [&] { return store_text("not written"); }, "clipboard.write_text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::int64_t id = c.store();
        ASSERT_TRUE(set_suppressed_hash(*suppressed_, "hash of an earlier write").ok());
        // An empty failing_call marks a case where the clip itself fails, so no writer failure is
        // set or cleared for it.
        if (*c.failing_call != '\0')
            fake_.log.set_failure(c.failing_call, "The clipboard is in use by another program.");
        EXPECT_FALSE(activate(id).ok());
        EXPECT_EQ(suppressed_value(), std::nullopt);
        if (*c.failing_call != '\0')
            fake_.log.clear_failure(c.failing_call);
    }
}

// The suppression lock is taken before the write. When it is poisoned the call fails and
// write_text is never reached, so nothing lands on the clipboard that the monitor could not
// recognise as ours.
TEST_F(ClipRestoreTest, PoisonedSuppressionLockFailsBeforeWriting) {
    std::int64_t id = store_text("not written");
    poison(*suppressed_);
    auto result = activate(id);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "A shared application lock was poisoned.");
    EXPECT_FALSE(fake_.log.contains("clipboard.write_text"));
}

TEST_F(ClipRestoreTest, SystemHistoryClipUsesItsItemOrFallsBackToTheStoredCopy) {
    // A text clip that also carries the history item id "item-7".
    auto clip =
        store::build_text_clip("from the history", "text", std::nullopt, "item-7", std::nullopt);
    std::int64_t id = store_clip(clip);

    // The default history is disabled, as on this system: the stored copy is written.
    auto reply = activate(id);
    // The fake history starts disabled, so activation falls back to writing the stored text
    // itself.
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_EQ(*reply, "Text copied back to the clipboard.");
    EXPECT_EQ(fake_.clipboard.content().text, "from the history");

    // A history that still holds the item restores it instead of writing.
    platform::SystemHistoryListing listing;
    // A successful listing that holds item-7 makes activation restore that item rather than write.
    listing.status = platform::kHistoryStatusSuccess;
    listing.items.push_back(platform::SystemHistoryItem{
        "item-7", 0, platform::SystemHistoryContent::Text, "from the history", {}, {}, {}});
    fake_.system_history.set_listing(listing);
    fake_.log.clear();
    ASSERT_TRUE(activate(id).ok());
    EXPECT_EQ(fake_.log.entries_named("history.restore_item"),
              std::vector<std::string>{"history.restore_item(item-7)"});
    EXPECT_FALSE(fake_.log.contains("clipboard.write_text"));

    // A failed restore is never shown: the stored copy is written.
    fake_.system_history.set_restore_status(platform::kHistoryRestoreItemDeleted);
    // With the restore reporting the item deleted, activation still succeeds by writing the stored
    // copy.
    fake_.log.clear();
    ASSERT_TRUE(activate(id).ok());
    EXPECT_TRUE(fake_.log.contains("clipboard.write_text"));
}

// With no listing, the history counts as unavailable. With a successful but empty listing, the id
// is not found, and the message differs.
TEST_F(ClipRestoreTest, SystemHistoryRestoreErrors) {
    EXPECT_EQ(restore_system_history_item(fake_.system_history, "x").error(),
              "Windows clipboard history is currently unavailable.");
    platform::SystemHistoryListing listing;
    listing.status = platform::kHistoryStatusSuccess;
    fake_.system_history.set_listing(listing);
    EXPECT_EQ(restore_system_history_item(fake_.system_history, "x").error(),
              "That Windows clipboard history item is no longer available.");
}

// The copy drops the HTML. The link stored as "text" is hashed as "url" when the monitor reads it
// back, so the suppressed hash must be computed from the read-back type for the poll to skip it.
// Images are refused, and a failing writer returns its message with no hash left behind.
TEST_F(ClipRestoreTest, PlainTextCopyWritesTheTextAloneAndIsSuppressedByItsReadBackType) {
    // A link stored as "text" (as an archive may hold it) reads back as "url".
    auto clip = store::build_text_clip("https://example.com", "text", "<a>x</a>", std::nullopt,
                                       std::nullopt);
    std::int64_t id = store_clip(clip);
    ClipboardMonitor& monitor = start_monitor();
    monitor.poll_once();
    auto copied = copy_clip_as_plain_text(access(), id);
    ASSERT_TRUE(copied.ok()) << copied.error();
    // The call returns the copied clip, whose id matches the one asked for.
    EXPECT_EQ(copied->id, id);
    EXPECT_EQ(fake_.clipboard.content().html, std::nullopt);
    monitor.poll_once();
    EXPECT_EQ(suppressed_value(), std::nullopt);
    EXPECT_EQ(clip_added_count(), 0u);

    std::int64_t image = store_image(solid_image(1, 1, 1));
    EXPECT_EQ(copy_clip_as_plain_text(access(), image).error(),
              "Images cannot be pasted as plain text.");
    fake_.log.set_failure("clipboard.write_text", "busy");
    EXPECT_EQ(copy_clip_as_plain_text(access(), id).error(), "busy");
    EXPECT_EQ(suppressed_value(), std::nullopt);
}

// A lone lead byte after 'a' is not valid UTF-8. The error must be exactly the one the shared
// decoder gives for the same bytes.
TEST_F(ClipRestoreTest, PlainTextOfInvalidUtf8FailsWithTheDecodersMessage) {
    store::StoredClip clip;
    clip.content_type = "text";
    clip.raw_data = {'a', 0xC3};
    auto text = plain_text_of_clip(clip);
    ASSERT_FALSE(text.ok());
    EXPECT_EQ(text.error(), utf8_text_from_bytes(clip.raw_data).error());
}

// Writes only while holding the clipboard lock. A poisoned lock turns into the shared
// poisoned-lock message rather than a write.
TEST_F(ClipRestoreTest, WriteClipboardTextHoldsTheLock) {
    ASSERT_TRUE(write_clipboard_text(access(), "joined").ok());
    EXPECT_EQ(fake_.clipboard.content().text, "joined");
    poison(*clipboard_lock_);
    EXPECT_EQ(write_clipboard_text(access(), "x").error(),
              "A shared application lock was poisoned.");
}

// Keeps only success or the error of a Result<T>, so that writers with different result types fit
// one std::function returning Status.
template <class T>
Status status_of(Result<T> result) {
    if (result.ok())
        return ok_status();
    return std::move(result).take_error();
}

// A clipboard read that is still running holds the lock (as the monitor does); a writer, which
// may be on the event loop, waits for it only up to its limit and then says the clipboard is busy.
TEST_F(ClipRestoreTest, WritersWaitForAReadInProgressOnlyUpToTheirLimit) {
    // Each writer runs on its own thread while the test holds the clipboard lock, standing in for
    // a read in progress. With lock_wait cut to 20 ms, every writer must give up with the busy
    // message before the lock is released, and must leave no suppressed hash and no write.
    const std::int64_t text_id = store_text("waits for the read");
    const std::int64_t image_id = store_image(solid_image(2, 2, 9));
    struct Case {
        const char* why;
        std::function<Status(const ClipboardAccess&)> write;
    };
    const Case cases[] = {
        {"activate_clip of a text",
         [&](const ClipboardAccess& a) -> Status {
             return status_of(activate_clip(fake_.app, fake_.system_history, a, text_id));
         }},
        {"activate_clip of an image",
         [&](const ClipboardAccess& a) -> Status {
             return status_of(activate_clip(fake_.app, fake_.system_history, a, image_id));
         }},
        {"copy as plain text",
         [&](const ClipboardAccess& a) -> Status {
             return status_of(copy_clip_as_plain_text(a, text_id));
         }},
        {"a text write", [](const ClipboardAccess& a) { return write_clipboard_text(a, "x"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        fake_.log.clear();
        ClipboardAccess bounded = access();
        bounded.lock_wait = std::chrono::milliseconds(20);
        // The test itself takes the lock, as a monitor read would. The guard lives in
        // read_in_progress until the block at 308.
        auto read_in_progress = clipboard_lock_->lock();
        ASSERT_TRUE(read_in_progress.ok());
        // Runs on another thread because a writer that ignored its limit would block this one
        // forever.
        std::future<Status> written = std::async(std::launch::async, c.write, bounded);
        const bool returned = test::eventually(
            [&] { return written.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        EXPECT_TRUE(returned) << "the writer still waits for the clipboard lock";
        { auto released = std::move(read_in_progress).value(); }
        const Status status = written.get();
        // A writer that outlived the check may have written after the release, so the remaining
        // checks would not test the limit.
        if (!returned)
            continue;
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.error(), kClipboardBusyMessage);
        EXPECT_EQ(suppressed_value(), std::nullopt);
        EXPECT_FALSE(fake_.log.contains("clipboard.write_text"));
        EXPECT_FALSE(fake_.log.contains("clipboard.write_image"));
    }
}

// The monitor reads the clipboard without the lock: a read that waits on a slow program holds
// up no writer, and a read that a write of ours overlapped is dropped, not stored, so the
// write is skipped as our own when it is read back.
TEST_F(ClipRestoreTest, AReadWaitingOnAnotherProgramHoldsUpNoWriter) {
    // The monitor's read is made to hang inside the fake clipboard while a writer runs. The writer
    // must finish during that hang. The overlapped read must store nothing and log nothing. The
    // next poll must read the write back and consume its suppressed hash.
    const std::int64_t text_id = store_text("written during the read");
    const std::int64_t image_id = store_image(solid_image(2, 2, 7));
    struct Case {
        const char* why;
        std::function<Status()> write;
    };
    const Case cases[] = {
        {"activate_clip of a text", [&] { return status_of(activate(text_id)); }},
        {"activate_clip of an image", [&] { return status_of(activate(image_id)); }},
        {"copy as plain text",
         [&] { return status_of(copy_clip_as_plain_text(access(), text_id)); }},
    };
    ClipboardMonitor& monitor = start_monitor();
    monitor.poll_once();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::size_t row_count = rows().size();
        const std::size_t events = clip_added_count();
        copy_text(std::string("copied elsewhere, then replaced by ") + c.why);
        // Blocks every clipboard read until released; held_reads counts the reads now waiting.
        fake_.clipboard.hold_reads(true);
        std::future<void> polled = std::async(std::launch::async, [&] { monitor.poll_once(); });
        ASSERT_TRUE(test::eventually([&] { return fake_.clipboard.held_reads() == 1; }));

        // Started only after exactly one read is held, so the write overlaps it.
        std::future<Status> written = std::async(std::launch::async, c.write);
        const bool returned = test::eventually(
            [&] { return written.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        EXPECT_TRUE(returned) << "the writer waits for the read";
        fake_.clipboard.hold_reads(false);
        polled.get();
        const Status status = written.get();
        EXPECT_TRUE(status.ok()) << status.error();
        // The read that the write overlapped is dropped, neither stored nor logged.
        EXPECT_EQ(rows().size(), row_count) << "our own write was stored";
        EXPECT_TRUE(lines_.empty());

        monitor.poll_once();  // reads our write back
        EXPECT_EQ(suppressed_value(), std::nullopt);
        EXPECT_EQ(rows().size(), row_count);
        EXPECT_EQ(clip_added_count(), events);
    }
}

}  // namespace
}  // namespace tavrinel::capture
