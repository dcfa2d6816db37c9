// The X11 clipboard backend against a real X server (our own Xvfb) with xclip and a scripted
// owner as peers: sequence numbers, reads with INCR and busy owners, writes read back by xclip.
// What it shares with every clipboard is checked by the contract (clipboard_contract.h).
// gtest comes first: Xlib's None and Status macros would break its templates.
#include <gtest/gtest.h>

#include "platform/linux/x11_clipboard.h"

#include <future>
#include <map>
#include <random>

#include "support/eventually.h"
#include "support/program.h"
#include "support/x11_hostile_owner.h"
#include "support/x11_scripted_owner.h"
#include "support/x11_session.h"
#include "support/xclip.h"

namespace tavrinel::platform::x11 {
namespace {

using test::HostileOwner;
using test::OwnerBehaviour;
using test::ScriptedOwner;
using test::XSession;

std::string random_bytes(size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator() & 0xff);
    return bytes;
}

class X11ClipboardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto session = XSession::start();
        ASSERT_TRUE(session.ok()) << session.error();
        session_ = std::move(session).value();
        // Patient limits: a busy machine can take longer than the program's own limits over a
        // large transfer. The limits are tested with readers of their own.
        auto clipboard = X11Clipboard::create(
            session_->display(), {.answer_timeout = test::kPatience, .grace = test::kPatience});
        ASSERT_TRUE(clipboard.ok()) << clipboard.error();
        clipboard_ = std::move(clipboard).value();
    }

    // Runs xclip -i and returns once the X server has made it the owner.
    void copy_with_xclip(const std::string& bytes, const std::string& target = "") {
        uint32_t before = clipboard_->sequence_number();
        ASSERT_EQ(test::xclip_copy(*session_, bytes, target).exit_code, 0);
        wait_for_sequence_after(before);
    }

    void wait_for_sequence_after(uint32_t before) {
        while (clipboard_->wait_for_change(before, std::chrono::seconds(10)) == before) {
            ADD_FAILURE() << "the clipboard owner did not change";
            return;
        }
    }

    std::string paste_with_xclip(const std::string& target = "") {
        test::ProgramRun run = test::xclip_paste(*session_, target);
        EXPECT_EQ(run.exit_code, 0);
        return run.output;
    }

    std::unique_ptr<XSession> session_;
    std::unique_ptr<X11Clipboard> clipboard_;
};

TEST_F(X11ClipboardTest, SequenceNumberMovesWithEachNewOwner) {
    uint32_t start = clipboard_->sequence_number();
    EXPECT_NE(start, 0u);
    copy_with_xclip("first");
    uint32_t after_first = clipboard_->sequence_number();
    EXPECT_NE(after_first, start);
    copy_with_xclip("second");
    EXPECT_NE(clipboard_->sequence_number(), after_first);
}

TEST_F(X11ClipboardTest, ReadsLargeTextThroughIncr) {
    std::string text(20 * 1024 * 1024, 'x');
    for (size_t i = 0; i < text.size(); i += 997)
        text[i] = static_cast<char>('a' + i % 26);
    copy_with_xclip(text);
    auto read = clipboard_->read_text();
    ASSERT_EQ(read.status, ClipboardReadStatus::Ok);
    EXPECT_EQ(read.value.size(), text.size());
    EXPECT_TRUE(read.value == text);
}

TEST_F(X11ClipboardTest, LatinOneStringIsTheTextFallback) {
    ScriptedOwner owner(session_->display(), {{"STRING", "caf\xE9"}}, OwnerBehaviour::kServe);
    ASSERT_TRUE(owner.owns());
    EXPECT_EQ(clipboard_->read_text().value, "caf\xC3\xA9");
}

TEST_F(X11ClipboardTest, TheReadsOfOneCopyAskForTargetsOnce) {
    const uint32_t before = clipboard_->sequence_number();
    ScriptedOwner first(session_->display(), {{"UTF8_STRING", "with html"}, {"text/html", "<b>"}},
                        OwnerBehaviour::kServe);
    ASSERT_TRUE(first.owns());
    wait_for_sequence_after(before);
    EXPECT_EQ(clipboard_->read_text().value, "with html");
    EXPECT_EQ(clipboard_->read_html().value, "<b>");
    EXPECT_EQ(clipboard_->read_image().status, ClipboardReadStatus::Absent);
    EXPECT_EQ(first.targets_requests(), 1);

    // A new owner is asked again; so is our own window after each write.
    const uint32_t second_seen = clipboard_->sequence_number();
    ScriptedOwner second(session_->display(), {{"image/png", "png bytes"}}, OwnerBehaviour::kServe);
    ASSERT_TRUE(second.owns());
    wait_for_sequence_after(second_seen);
    EXPECT_EQ(clipboard_->read_text().status, ClipboardReadStatus::Absent);
    EXPECT_EQ(clipboard_->read_image().status, ClipboardReadStatus::Ok);
    EXPECT_EQ(second.targets_requests(), 1);
    ASSERT_TRUE(clipboard_->write_text("own text").ok());
    EXPECT_EQ(clipboard_->read_text().value, "own text");
    ASSERT_TRUE(clipboard_->write_image({1, 1, {1, 2, 3}}).ok());
    EXPECT_EQ(clipboard_->read_text().status, ClipboardReadStatus::Absent);
}

TEST_F(X11ClipboardTest, OwnerThatNeverAnswersIsOccupied) {
    auto short_wait = X11Clipboard::create(session_->display(),
                                           {.answer_timeout = std::chrono::milliseconds(200)});
    ASSERT_TRUE(short_wait.ok());
    ScriptedOwner owner(session_->display(), {{"UTF8_STRING", "never sent"}},
                        OwnerBehaviour::kNeverAnswer);
    ASSERT_TRUE(owner.owns());
    EXPECT_EQ((*short_wait)->read_text().status, ClipboardReadStatus::Occupied);
    EXPECT_EQ((*short_wait)->read_image().status, ClipboardReadStatus::Occupied);
}

TEST_F(X11ClipboardTest, TruncatedIncrTransferFails) {
    auto short_wait = X11Clipboard::create(session_->display(),
                                           {.answer_timeout = std::chrono::milliseconds(200)});
    ASSERT_TRUE(short_wait.ok());
    ScriptedOwner owner(session_->display(), {{"UTF8_STRING", std::string(1000, 'q')}},
                        OwnerBehaviour::kTruncatedIncr);
    ASSERT_TRUE(owner.owns());
    // A slow owner may miss the short wait for its first answer; it is asked again.
    ClipboardRead<std::string> read;
    EXPECT_TRUE(test::eventually([&] {
        read = (*short_wait)->read_text();
        return read.status != ClipboardReadStatus::Occupied;
    }));
    EXPECT_EQ(read.status, ClipboardReadStatus::Failed);
    EXPECT_EQ(read.error,
              "The clipboard owner stopped sending data before the transfer was complete.");
    // The next read starts clean, with a window of its own. A slow owner may miss the short
    // wait, so the read is asked again until it is answered.
    EXPECT_TRUE(test::eventually(
        [&] { return (*short_wait)->read_image().status == ClipboardReadStatus::Absent; }));
}

// Hostile owners whose INCR transfer never ends: a flood and a trickle. Each read ends as a
// failure at its size limit or when it falls behind the program's pace, and the next read
// starts clean.
TEST_F(X11ClipboardTest, EndlessIncrTransferEndsAtTheReadsLimits) {
    using std::chrono::milliseconds;
    struct Case {
        const char* why;
        test::IncrPace pace;
        SelectionReadLimits limits;
        ClipboardReadStatus status;
        const char* error;
    };
    const Case cases[] = {
        {"a flood of 64 KiB chunks",
         {.chunk_bytes = 65536},
         {.answer_timeout = test::kPatience,
          .max_bytes = std::size_t{1} << 20,
          .grace = test::kPatience},
         ClipboardReadStatus::TooLarge,
         "The clipboard content is larger than a clipboard read may take."},
        {"a trickle of 1 KiB chunks",
         {.chunk_bytes = 1024, .pause = milliseconds(20)},
         {.answer_timeout = test::kPatience},
         ClipboardReadStatus::Unending,
         "The clipboard owner was still sending data when the clipboard read had to end."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto limited = X11Clipboard::create(session_->display(), c.limits);
        ASSERT_TRUE(limited.ok()) << limited.error();
        const uint32_t before = clipboard_->sequence_number();
        auto owner = test::start_endless_incr_owner(*session_, c.pace);
        ASSERT_TRUE(owner.ok()) << owner.error();
        wait_for_sequence_after(before);

        std::future<ClipboardRead<std::string>> read =
            std::async(std::launch::async, [&] { return (*limited)->read_text(); });
        const bool ended = test::eventually(
            [&] { return read.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        EXPECT_TRUE(ended) << "the read still runs";
        if (!ended)
            owner->stop();  // ends the transfer, and with it the read
        ClipboardRead<std::string> result = read.get();
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.error, c.error);
        EXPECT_TRUE(result.value.empty());

        copy_with_xclip("after the endless owner");
        EXPECT_EQ((*limited)->read_text().value, "after the endless owner");
    }
}

// An owner that sends a large text slowly but steadily is read to its end, however long that
// takes beyond the program's first seconds of a read.
TEST_F(X11ClipboardTest, SteadySlowIncrTransferIsReadWhole) {
    // The program's time rules; only the wait for the first answer is patient.
    auto program = X11Clipboard::create(session_->display(), {.answer_timeout = test::kPatience});
    ASSERT_TRUE(program.ok()) << program.error();
    const uint32_t before = clipboard_->sequence_number();
    // 128 chunks of 64 KiB, each 50 ms after the one before was taken: 8 MiB over 6.4 s or more.
    auto owner = test::start_endless_incr_owner(
        *session_, {.chunk_bytes = 65536, .pause = std::chrono::milliseconds(50), .chunks = 128});
    ASSERT_TRUE(owner.ok()) << owner.error();
    wait_for_sequence_after(before);
    ClipboardRead<std::string> read = (*program)->read_text();
    ASSERT_EQ(read.status, ClipboardReadStatus::Ok) << read.error;
    EXPECT_EQ(read.value.size(), std::size_t{128} * 65536);
    EXPECT_EQ(read.value.find_first_not_of('e'), std::string::npos);
}

// A read of an owner that hangs or dribbles ends when another owner takes the clipboard, even
// with limits that would let it go on: the content it was reading is gone. It counts as busy,
// and the next read gets the new content.
TEST_F(X11ClipboardTest, ReadOfAReplacedOwnerEndsWithTheChange) {
    struct Case {
        const char* why;
        bool hangs;      // else dribbles
        bool our_write;  // else xclip's copy replaces it
    };
    const Case cases[] = {
        {"a hung owner replaced by a copy", true, false},
        {"a dribbling owner replaced by a copy", false, false},
        {"a hung owner replaced by our write", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto unending = 2 * test::kPatience;
        auto reader = X11Clipboard::create(
            session_->display(),
            {.answer_timeout = unending, .grace = unending, .longest = unending});
        ASSERT_TRUE(reader.ok()) << reader.error();
        const uint32_t before = clipboard_->sequence_number();
        auto owner = HostileOwner::start(
            *session_, c.hangs ? HostileOwner::Kind::kHangs : HostileOwner::Kind::kDribbles);
        ASSERT_TRUE(owner.ok()) << owner.error();
        wait_for_sequence_after(before);
        std::future<ClipboardRead<std::string>> read =
            std::async(std::launch::async, [&] { return (*reader)->read_text(); });
        ASSERT_TRUE(test::eventually([&] { return (*owner)->asked(); }));

        const std::string replacement = std::string("replaced ") + c.why;
        std::future<bool> replaced = std::async(std::launch::async, [&] {
            if (c.our_write)
                return (*reader)->write_text(replacement).ok();
            return test::xclip_copy(*session_, replacement, "").exit_code == 0;
        });
        const bool done = test::eventually([&] {
            return replaced.wait_for(std::chrono::seconds(0)) == std::future_status::ready &&
                   read.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        });
        EXPECT_TRUE(done) << "the read of the old owner goes on, or holds up the write";
        EXPECT_TRUE(replaced.get());
        EXPECT_EQ(read.get().status, ClipboardReadStatus::Occupied);
        EXPECT_EQ((*reader)->read_text().value, replacement);
    }
}

TEST_F(X11ClipboardTest, TextWriteIsReadBackByXclip) {
    const std::string text = "caf\xC3\xA9 \xE2\x82\xAC";
    ASSERT_TRUE(clipboard_->write_text(text).ok());
    EXPECT_EQ(paste_with_xclip(), text);
    EXPECT_EQ(paste_with_xclip("UTF8_STRING"), text);
    EXPECT_EQ(paste_with_xclip("STRING"), "caf\xE9 ?");
    std::string targets = paste_with_xclip("TARGETS");
    for (const char* name : {"TARGETS", "UTF8_STRING", "STRING", "TEXT"}) {
        EXPECT_NE(targets.find(name), std::string::npos) << name;
    }
    EXPECT_EQ(targets.find("text/html"), std::string::npos);
}

TEST_F(X11ClipboardTest, HtmlWriteOffersTheFragmentBesideTheText) {
    ASSERT_TRUE(clipboard_->write_text_and_html("bold move", "<b>bold</b> move").ok());
    EXPECT_EQ(paste_with_xclip(), "bold move");
    EXPECT_EQ(paste_with_xclip("text/html"), "<b>bold</b> move");
}

TEST_F(X11ClipboardTest, LargeImageWriteTravelsByIncr) {
    std::string bytes = random_bytes(20 * 1024 * 1024, 11);
    PngImage image{1, 1, std::vector<uint8_t>(bytes.begin(), bytes.end())};
    ASSERT_TRUE(clipboard_->write_image(image).ok());
    std::string pasted = paste_with_xclip("image/png");
    EXPECT_EQ(pasted.size(), bytes.size());
    EXPECT_TRUE(pasted == bytes);
    EXPECT_EQ(paste_with_xclip("TARGETS").find("UTF8_STRING"), std::string::npos);
}

TEST_F(X11ClipboardTest, OwnWriteIsDroppedWhenAnotherOwnerTakesOver) {
    ASSERT_TRUE(clipboard_->write_text("ours").ok());
    EXPECT_TRUE(clipboard_->serving_own_write());
    copy_with_xclip("theirs");
    EXPECT_TRUE(test::eventually([&] { return !clipboard_->serving_own_write(); }));
    EXPECT_EQ(clipboard_->read_text().value, "theirs");
}

TEST_F(X11ClipboardTest, ClearLeavesNoOwner) {
    copy_with_xclip("something");
    ASSERT_TRUE(clipboard_->clear().ok());
    EXPECT_EQ(clipboard_->read_text().status, ClipboardReadStatus::Absent);
    ASSERT_TRUE(clipboard_->write_text("again").ok());
    ASSERT_TRUE(clipboard_->clear().ok());
    EXPECT_FALSE(clipboard_->serving_own_write());
    EXPECT_EQ(clipboard_->read_text().status, ClipboardReadStatus::Absent);
}

}  // namespace
}  // namespace tavrinel::platform::x11
