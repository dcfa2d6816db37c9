// Capture end to end on a real X server (our own Xvfb): xclip and a scripted owner copy, the
// monitor stores, "activate_clip" writes back and xclip reads it; misbehaving owners too.
// gtest comes first: Xlib's None and Status macros would break its templates.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <future>
#include <map>
#include <optional>

#include "capture/clip_restore.h"
#include "capture/clipboard_monitor.h"
#include "common/image_codec.h"
#include "platform/fake/fake_platform.h"
#include "platform/linux/posix_system_io.h"
#include "store/clip_database.h"
#include "store/clip_queries.h"
#include "support/eventually.h"
#include "support/temp_folder.h"
#include "support/x11_active_window.h"
#include "support/x11_hostile_owner.h"
#include "support/x11_scripted_owner.h"
#include "support/x11_session.h"
#include "support/xclip.h"
// Last: Xlib defines Status and None as macros.
#include "platform/linux/x11_clipboard.h"
#include "platform/linux/x11_source_app.h"

namespace tavrinel::capture {
namespace {

using platform::x11::X11Clipboard;
using platform::x11::X11SourceApp;
using test::ActiveWindowPeer;
using test::HostileOwner;
using test::OwnerBehaviour;
using test::ScriptedOwner;
using test::XSession;

constexpr const char* kThisProgram = "capture_x11_test";

std::vector<std::uint8_t> bytes_of(std::string_view text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::vector<std::uint8_t> small_png(std::uint32_t width, std::uint32_t height) {
    DecodedImage image;
    image.width = width;
    image.height = height;
    for (std::uint32_t i = 0; i < width * height; ++i) {
        image.pixels.insert(image.pixels.end(), {static_cast<std::uint8_t>(i * 7), 90, 200, 255});
    }
    return *encode_png(image);
}

class CaptureX11Test : public ::testing::Test {
  protected:
    void SetUp() override {
        auto session = XSession::start();
        ASSERT_TRUE(session.ok()) << session.error();
        session_ = std::move(session).value();
        auto clipboard = X11Clipboard::create(session_->display());
        ASSERT_TRUE(clipboard.ok()) << clipboard.error();
        clipboard_ = std::move(clipboard).value();
        auto source = X11SourceApp::create(session_->display());
        ASSERT_TRUE(source.ok()) << source.error();
        source_ = std::move(source).value();
        active_window_ = std::make_unique<ActiveWindowPeer>(session_->display());

        db_ = folder_ / "tavrinel.db";
        ASSERT_TRUE(store::init_clip_database(tavrinel::platform::native_system_io(), db_).ok());
        ClipboardMonitorContext context;
        context.app = &fake_.app;
        context.clipboard = clipboard_.get();
        context.source_app = source_.get();
        context.db_path = db_;
        context.clipboard_lock = clipboard_lock_;
        context.suppressed_hash = suppressed_;
        context.settings = [] {
            CaptureSettings settings;
            settings.app_origin_tracking_enabled = true;
            settings.clip_expiry_days = 7;
            settings.clip_storage_limit = 200;
            return Result<CaptureSettings>(settings);
        };
        context.default_settings = *context.settings();
        context.log_line = [this](std::string_view line) { lines_.emplace_back(line); };
        context_ = context;
        monitor_ = std::make_unique<ClipboardMonitor>(context);
        monitor_->poll_once();  // the first pass, on an empty clipboard
    }

    // Returns once the clipboard has a new owner.
    void wait_for_new_owner(std::uint32_t before) {
        if (clipboard_->wait_for_change(before, std::chrono::seconds(30)) == before) {
            ADD_FAILURE() << "the clipboard owner did not change";
        }
    }
    void copy_with_xclip(const std::string& bytes, const std::string& target = "") {
        std::uint32_t before = clipboard_->sequence_number();
        ASSERT_EQ(test::xclip_copy(*session_, bytes, target).exit_code, 0);
        wait_for_new_owner(before);
    }
    std::string paste_with_xclip(const std::string& target) {
        auto run = test::xclip_paste(*session_, target);
        EXPECT_EQ(run.exit_code, 0);
        return run.output;
    }
    ClipboardAccess access() {
        return ClipboardAccess{db_, clipboard_.get(), clipboard_lock_.get(), suppressed_.get()};
    }
    std::vector<store::ClipListItem> rows() {
        auto list = store::list_clips(db_, store::ListClipsOptions{});
        EXPECT_TRUE(list.ok());
        return list.ok() ? *list : std::vector<store::ClipListItem>{};
    }
    store::StoredClip newest() {
        auto list = rows();
        EXPECT_FALSE(list.empty());
        auto clip = store::load_clip_by_id(db_, list.empty() ? 0 : list[0].id);
        EXPECT_TRUE(clip.ok());
        return clip.ok() ? *clip : store::StoredClip{};
    }
    std::size_t clip_added_count() { return fake_.app.emitted_named("clip-added").size(); }
    // A monitor like monitor_ that reads through `clipboard`, past its first pass, with no
    // lines logged yet.
    std::unique_ptr<ClipboardMonitor> monitor_reading(X11Clipboard& clipboard) {
        ClipboardMonitorContext context = context_;
        context.clipboard = &clipboard;
        auto monitor = std::make_unique<ClipboardMonitor>(context);
        monitor->poll_once();
        lines_.clear();
        return monitor;
    }

    std::unique_ptr<XSession> session_;
    std::unique_ptr<X11Clipboard> clipboard_;
    std::unique_ptr<X11SourceApp> source_;
    std::unique_ptr<ActiveWindowPeer> active_window_;
    test::TempFolder folder_;
    std::filesystem::path db_;
    platform::fake::FakePlatform fake_;
    SharedClipboard clipboard_lock_ = std::make_shared<ClipboardLock>();
    SharedSuppressedHash suppressed_ = std::make_shared<SuppressedHashCell>();
    std::vector<std::string> lines_;
    ClipboardMonitorContext context_;  // monitor_'s
    std::unique_ptr<ClipboardMonitor> monitor_;
};

TEST_F(CaptureX11Test, TextCopiedByXclipIsStoredWithItsSource) {
    const std::string text = "Copied by xclip,\n  caf\xC3\xA9\n";
    copy_with_xclip(text);
    monitor_->poll_once();
    store::StoredClip clip = newest();
    EXPECT_EQ(clip.content_type, "text");
    EXPECT_EQ(clip.text_preview, "Copied by xclip, caf\xC3\xA9");
    EXPECT_EQ(clip.raw_data, bytes_of(text));
    EXPECT_EQ(clip.rich_text_html, std::nullopt);
    EXPECT_EQ(clip.content_hash, store::compute_content_hash("text", bytes_of(text), std::nullopt));
    EXPECT_EQ(clip.copied_from_app, kThisProgram);
    auto events = fake_.app.emitted_named("clip-added");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(events[0].payload_json)["id"], clip.id);
}

TEST_F(CaptureX11Test, TextWithHtmlIsStoredWithItsFragment) {
    const std::string html = "<meta charset=\"utf-8\"><b>Bold</b> words";
    std::uint32_t before = clipboard_->sequence_number();
    ScriptedOwner owner(session_->display(), {{"UTF8_STRING", "Bold words"}, {"text/html", html}},
                        OwnerBehaviour::kServe);
    ASSERT_TRUE(owner.owns());
    wait_for_new_owner(before);
    monitor_->poll_once();
    store::StoredClip clip = newest();
    EXPECT_EQ(clip.text_preview, "Bold words");
    EXPECT_EQ(clip.rich_text_html, html);
    EXPECT_EQ(clip.content_hash, store::compute_content_hash("text", bytes_of("Bold words"), html));
}

TEST_F(CaptureX11Test, PngCopiedByXclipIsStored) {
    std::vector<std::uint8_t> png = small_png(5, 4);
    copy_with_xclip(std::string(png.begin(), png.end()), "image/png");
    monitor_->poll_once();
    store::StoredClip clip = newest();
    EXPECT_EQ(clip.content_type, "image");
    EXPECT_EQ(clip.text_preview, "Image 5x4");
    EXPECT_EQ(clip.raw_data, png);  // the same picture encodes to the same bytes
    EXPECT_EQ(clip.content_hash, store::compute_content_hash("image", png, std::nullopt));
    EXPECT_EQ(clip.copied_from_app, kThisProgram);
}

TEST_F(CaptureX11Test, ActivateClipOfEachTypeIsReadBackByXclipAndNotStoredAgain) {
    struct Case {
        const char* why;
        std::function<void()> copy;
        std::string target;
        std::string expected;
        std::string reply;
    };
    std::vector<std::uint8_t> png = small_png(3, 3);
    std::string html = "<i>leaning</i> text";
    const Case cases[] = {
        {"text", [&] { copy_with_xclip("plain text back"); }, "UTF8_STRING", "plain text back",
         "Text copied back to the clipboard."},
        {"link", [&] { copy_with_xclip("https://example.com/back"); }, "UTF8_STRING",
         "https://example.com/back", "Link copied back to the clipboard."},
        {"html",
         [&] {
             std::uint32_t before = clipboard_->sequence_number();
             std::optional<ScriptedOwner> owner;
             owner.emplace(session_->display(),
                           std::map<std::string, std::string>{{"UTF8_STRING", "leaning text"},
                                                              {"text/html", html}},
                           OwnerBehaviour::kServe);
             wait_for_new_owner(before);
             monitor_->poll_once();
             // Its going is a change of owner too: seen before the next copy, it cannot
             // stand in for that copy's change.
             const std::uint32_t owned = clipboard_->sequence_number();
             owner.reset();
             wait_for_new_owner(owned);
         },
         "text/html", html, "Text copied back to the clipboard."},
        {"image", [&] { copy_with_xclip(std::string(png.begin(), png.end()), "image/png"); },
         "image/png", std::string(png.begin(), png.end()), "Image copied back to the clipboard."},
    };
    for (const Case& c : cases) {
        c.copy();
        monitor_->poll_once();
        std::int64_t id = rows()[0].id;
        std::size_t row_count = rows().size();
        std::size_t events = clip_added_count();
        copy_with_xclip(std::string("in between, before the ") + c.why);
        monitor_->poll_once();

        std::uint32_t before = clipboard_->sequence_number();
        auto reply = activate_clip(fake_.app, fake_.system_history, access(), id);
        ASSERT_TRUE(reply.ok()) << c.why << ": " << reply.error();
        EXPECT_EQ(*reply, c.reply) << c.why;
        EXPECT_TRUE(paste_with_xclip(c.target) == c.expected) << c.why;

        wait_for_new_owner(before);
        monitor_->poll_once();
        EXPECT_EQ(**suppressed_->lock(), std::nullopt) << c.why;
        EXPECT_EQ(rows().size(), row_count + 1) << c.why;  // only the copy in between
        EXPECT_EQ(clip_added_count(), events + 1) << c.why;
    }
}

TEST_F(CaptureX11Test, MisbehavingOwnersAreHandledAndNothingStoredIsLost) {
    copy_with_xclip("kept safe");
    monitor_->poll_once();
    ASSERT_EQ(rows().size(), 1u);

    copy_with_xclip("this is not a PNG", "image/png");
    monitor_->poll_once();
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(lines_[0], "Clipboard read failed: " +
                             decode_image_rgba8(bytes_of("this is not a PNG")).error());

    {
        lines_.clear();
        std::uint32_t before = clipboard_->sequence_number();
        ScriptedOwner owner(session_->display(), {{"UTF8_STRING", std::string(4000, 'z')}},
                            OwnerBehaviour::kTruncatedIncr);
        wait_for_new_owner(before);
        // A slow owner that misses the wait for its first answer is only occupied, and the
        // next poll asks again.
        EXPECT_TRUE(test::eventually([&] {
            monitor_->poll_once();
            return !lines_.empty();
        }));
        EXPECT_EQ(lines_, std::vector<std::string>{
                              "Clipboard read failed: The clipboard owner stopped sending data "
                              "before the transfer was complete."});
    }
    {
        lines_.clear();
        std::uint32_t before = clipboard_->sequence_number();
        ScriptedOwner owner(session_->display(), {{"UTF8_STRING", "never"}},
                            OwnerBehaviour::kNeverAnswer);
        wait_for_new_owner(before);
        monitor_->poll_once();
        EXPECT_TRUE(lines_.empty());  // occupied: retried silently
        EXPECT_NE(monitor_->last_sequence(), clipboard_->sequence_number());
    }

    copy_with_xclip("still capturing");
    // The scripted owner going away is a change of its own, which may be the one that ended
    // the wait; poll again until xclip's copy has been seen (bounded).
    monitor_->poll_once();
    for (int i = 0; i < 20 && rows().size() < 2; ++i) {
        clipboard_->wait_for_change(monitor_->last_sequence(), std::chrono::seconds(1));
        monitor_->poll_once();
    }
    auto list = rows();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].text_preview, "still capturing");
    EXPECT_EQ(list[1].text_preview, "kept safe");
}

// An owner that streams INCR without end: the poll ends with a read failure at the read's
// limit, the clipboard lock is free again at once, the owner is not asked again while it
// stays, and the next copy is captured.
TEST_F(CaptureX11Test, EndlessOwnerFailsTheReadAndTheNextCopyIsCaptured) {
    struct Case {
        const char* why;
        test::IncrPace pace;
        platform::x11::SelectionReadLimits limits;
    };
    const Case cases[] = {
        {"flood",
         {.chunk_bytes = 65536},
         {.answer_timeout = test::kPatience,
          .max_bytes = std::size_t{1} << 20,
          .grace = test::kPatience}},
        {"trickle",
         {.chunk_bytes = 1024, .pause = std::chrono::milliseconds(20)},
         {.answer_timeout = test::kPatience}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto limited = X11Clipboard::create(session_->display(), c.limits);
        ASSERT_TRUE(limited.ok()) << limited.error();
        ClipboardMonitorContext context;
        context.app = &fake_.app;
        context.clipboard = limited->get();
        context.source_app = source_.get();
        context.db_path = db_;
        context.clipboard_lock = clipboard_lock_;
        context.suppressed_hash = suppressed_;
        context.settings = [] { return Result<CaptureSettings>(CaptureSettings{}); };
        context.log_line = [this](std::string_view line) { lines_.emplace_back(line); };
        ClipboardMonitor monitor(context);
        monitor.poll_once();
        lines_.clear();
        const std::size_t stored = rows().size();

        // The monitor polls through `limited`, whose own watcher must have seen the new owner.
        const std::uint32_t before = (*limited)->sequence_number();
        auto owner = test::start_endless_incr_owner(*session_, c.pace);
        ASSERT_TRUE(owner.ok()) << owner.error();
        ASSERT_NE((*limited)->wait_for_change(before, test::kPatience), before);
        std::future<void> polled = std::async(std::launch::async, [&] { monitor.poll_once(); });
        const bool ended = test::eventually(
            [&] { return polled.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        EXPECT_TRUE(ended) << "the poll still reads";
        if (!ended)
            owner->stop();
        polled.get();
        ASSERT_EQ(lines_.size(), 1u);
        EXPECT_TRUE(lines_[0].starts_with("Clipboard read failed: ")) << lines_[0];
        EXPECT_TRUE(clipboard_lock_->lock_within(std::chrono::milliseconds(0), "busy").ok());

        // While the same owner stays it is not asked again: it would fail the same way. Each
        // poll's read would have asked before the poll returned.
        monitor.poll_once();
        monitor.poll_once();
        int asked = 0;
        while (auto line = owner->read_line(std::chrono::milliseconds(500)))
            asked += *line == "asked" ? 1 : 0;
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(lines_.size(), 1u);

        const std::uint32_t after_owner = (*limited)->sequence_number();
        copy_with_xclip(std::string("captured after the ") + c.why);
        ASSERT_NE((*limited)->wait_for_change(after_owner, test::kPatience), after_owner);
        monitor.poll_once();
        ASSERT_EQ(rows().size(), stored + 1);
        EXPECT_EQ(rows()[0].text_preview, std::string("captured after the ") + c.why);
    }
}

// A hostile owner, hung or dribbling, is replaced by a copy while the monitor reads it: the
// poll ends with the change, even with limits that would let the read go on, and the copy is
// stored by the next poll.
TEST_F(CaptureX11Test, CopyThatReplacesAHostileOwnerIsStored) {
    struct Case {
        const char* why;
        bool hangs;  // else dribbles
    };
    const Case cases[] = {{"hung owner", true}, {"dribbling owner", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto unending = 2 * test::kPatience;
        auto reader = X11Clipboard::create(
            session_->display(),
            {.answer_timeout = unending, .grace = unending, .longest = unending});
        ASSERT_TRUE(reader.ok()) << reader.error();
        auto monitor = monitor_reading(**reader);
        const std::size_t stored = rows().size();

        const std::uint32_t before = (*reader)->sequence_number();
        auto owner = HostileOwner::start(
            *session_, c.hangs ? HostileOwner::Kind::kHangs : HostileOwner::Kind::kDribbles);
        ASSERT_TRUE(owner.ok()) << owner.error();
        ASSERT_NE((*reader)->wait_for_change(before, test::kPatience), before);
        std::future<void> polled = std::async(std::launch::async, [&] { monitor->poll_once(); });
        ASSERT_TRUE(test::eventually([&] { return (*owner)->asked(); }));

        const std::string copied = std::string("copied over the ") + c.why;
        ASSERT_EQ(test::xclip_copy(*session_, copied, "").exit_code, 0);
        const bool ended = test::eventually(
            [&] { return polled.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        EXPECT_TRUE(ended) << "the poll still reads the replaced owner";
        polled.get();
        EXPECT_TRUE(lines_.empty());
        EXPECT_TRUE(test::eventually([&] {
            monitor->poll_once();
            return rows().size() > stored;
        }));
        ASSERT_EQ(rows().size(), stored + 1);
        EXPECT_EQ(rows()[0].text_preview, copied);
    }
}

// A text over the read's size limit, left on the clipboard, is asked for once: the failure is
// logged once and later polls leave that owner alone; the next copy is stored.
TEST_F(CaptureX11Test, TextOverTheSizeLimitIsAskedForOnceWhileItsOwnerStays) {
    auto limited = X11Clipboard::create(session_->display(), {.answer_timeout = test::kPatience,
                                                              .max_bytes = std::size_t{64} << 10,
                                                              .grace = test::kPatience});
    ASSERT_TRUE(limited.ok()) << limited.error();
    auto monitor = monitor_reading(**limited);
    const std::size_t stored = rows().size();

    const std::uint32_t before = (*limited)->sequence_number();
    ScriptedOwner owner(session_->display(), {{"UTF8_STRING", std::string(256 << 10, 'o')}},
                        OwnerBehaviour::kServe);
    ASSERT_TRUE(owner.owns());
    ASSERT_NE((*limited)->wait_for_change(before, test::kPatience), before);
    for (int i = 0; i < 3; ++i)
        monitor->poll_once();
    EXPECT_EQ(owner.requests_for("UTF8_STRING"), 1);
    EXPECT_EQ(lines_, std::vector<std::string>{"Clipboard read failed: The clipboard content is "
                                               "larger than a clipboard read may take."});

    const std::uint32_t held = (*limited)->sequence_number();
    copy_with_xclip("copied over the large text");
    ASSERT_NE((*limited)->wait_for_change(held, test::kPatience), held);
    monitor->poll_once();
    ASSERT_EQ(rows().size(), stored + 1);
    EXPECT_EQ(rows()[0].text_preview, "copied over the large text");
}

// A password manager marks a copied password with the hint "secret": it is neither read nor
// stored nor announced nor logged, and stays on the clipboard. Other values are kept as usual.
TEST_F(CaptureX11Test, TextThatItsSourceMarksSecretIsNotRecorded) {
    struct Case {
        const char* hint;
        bool stored;
    };
    const Case cases[] = {{"secret", false}, {"public", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint);
        lines_.clear();
        const std::size_t stored = rows().size();
        const std::size_t events = clip_added_count();
        const std::string text = std::string("password with the hint ") + c.hint;
        const std::uint32_t before = clipboard_->sequence_number();
        ScriptedOwner owner(session_->display(),
                            {{"UTF8_STRING", text}, {"x-kde-passwordManagerHint", c.hint}},
                            OwnerBehaviour::kServe);
        ASSERT_TRUE(owner.owns());
        wait_for_new_owner(before);
        monitor_->poll_once();
        EXPECT_EQ(rows().size(), stored + (c.stored ? 1 : 0));
        EXPECT_EQ(clip_added_count(), events + (c.stored ? 1 : 0));
        EXPECT_TRUE(lines_.empty());
        EXPECT_EQ(owner.requests_for("UTF8_STRING") > 0, c.stored);
        EXPECT_EQ(paste_with_xclip("UTF8_STRING"), text);
    }
}

TEST_F(CaptureX11Test, FiftyMegabytesOfTextAreStored) {
    std::string text(50 * 1024 * 1024, 'w');
    for (std::size_t i = 7; i < text.size(); i += 8)
        text[i] = ' ';
    // Read with patient limits: a busy machine can take longer than the program's own.
    auto patient = X11Clipboard::create(
        session_->display(), {.answer_timeout = test::kPatience, .grace = test::kPatience});
    ASSERT_TRUE(patient.ok()) << patient.error();
    ClipboardMonitorContext context = context_;
    context.clipboard = patient->get();
    ClipboardMonitor monitor(context);
    monitor.poll_once();
    const std::uint32_t before = (*patient)->sequence_number();
    copy_with_xclip(text);
    ASSERT_NE((*patient)->wait_for_change(before, test::kPatience), before);
    monitor.poll_once();
    EXPECT_TRUE(lines_.empty());
    store::StoredClip clip = newest();
    EXPECT_EQ(clip.raw_data.size(), text.size());
    EXPECT_EQ(clip.text_preview.size(), 223u);
    EXPECT_TRUE(clip.text_preview.ends_with("..."));
}

}  // namespace
}  // namespace tavrinel::capture
