// The commands that write the clipboard or a whole clip run off the event loop, one after the
// other: while their slow step is held, the loop still answers other calls, and they keep the
// order of the calls and their replies.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>

#include "capture/clipboard_writes.h"
#include "shell/command_test_fixture.h"
#include "shell/commands/paste_commands.h"
#include "shell/window/window_modes.h"
#include "store/clip_queries.h"
#include "support/eventually.h"

namespace tavrinel::shell::commands {
namespace {

constexpr platform::WindowHandle kTarget = 0x42;

// Holds the fake's `step` from construction: calls that reach it wait there. A watchdog gives
// the step back should the call that waits on it keep the test's own thread (the event loop)
// from ever releasing it, so such a fault fails the test instead of hanging it.
class HeldStep {
  public:
    HeldStep(platform::fake::CallLog& log, std::string step) : log_(log), step_(std::move(step)) {
        log_.hold(step_);
        watchdog_ = std::thread([this] {
            (void)test::eventually([this] { return released_.load(); });
            log_.release(step_);
        });
    }
    ~HeldStep() {
        release();
        watchdog_.join();
    }
    HeldStep(const HeldStep&) = delete;
    HeldStep& operator=(const HeldStep&) = delete;

    bool reached() const {
        return test::eventually([this] { return log_.held_calls(step_) > 0; });
    }
    void release() {
        released_ = true;
        log_.release(step_);
    }

  private:
    platform::fake::CallLog& log_;
    std::string step_;
    std::atomic<bool> released_{false};
    std::thread watchdog_;
};

class OrderedCommandsTest : public CommandTest {
  protected:
    OrderedCommandsTest() {
        fake_.desktop.add_window(kTarget);
        // The window was shown from the target application: it is the paste target.
        fake_.desktop.set_foreground(kTarget);
        EXPECT_TRUE(window::apply_full_window_mode(platform_).ok());
        fake_.log.clear();
    }
    ~OrderedCommandsTest() override { paste_turns(platform_)->wait_until_idle(); }
};

TEST_F(OrderedCommandsTest, WhileTheSlowStepIsHeldTheEventLoopAnswersOtherCalls) {
    const std::int64_t text = save_text("a stored text");
    const std::int64_t image = save_small_image(db_path_);
    const std::string destination = (data_folder_ / "out" / "clip.txt").string();
    struct Case {
        const char* command;
        Json args;
        const char* step;
        // Empty: the reply text is another test's.
        std::string reply;
    };
    const Case cases[] = {
        {"activate_clip",
         {{"id", text}},
         "clipboard.write_text",
         "\"Text copied back to the clipboard.\""},
        {"activate_clip",
         {{"id", image}},
         "clipboard.write_image",
         "\"Image copied back to the clipboard.\""},
        {"paste_clip",
         {{"id", text}, {"keepWindowOpen", true}},
         "clipboard.write_text",
         "\"Text pasted back into the previous app.\""},
        {"paste_clip",
         {{"id", image}},
         "clipboard.write_image",
         "\"Image pasted back into the previous app.\""},
        {"paste_multiple_clips",
         {{"ids", {text, image}}, {"keepWindowOpen", true}},
         "clipboard.write_text",
         "\"Selected clips merged and pasted.\""},
        {"paste_text", {{"text", "typed"}}, "clipboard.write_text", "\"Pasted successfully\""},
        {"copy_text_value",
         {{"text", "a copied text"}},
         "clipboard.write_text",
         "\"Path copied to the clipboard and saved in Tavrinel.\""},
        {"export_clip",
         {{"id", text}, {"destinationPath", destination}},
         "system_io.write",
         Json(destination).dump()},
        {"clear_clip_history", Json::object(), "clipboard.clear", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
        HeldStep held(fake_.log, c.step);
        auto call = fake_.app.invoke(c.command, c.args.dump());
        if (call->answered()) {
            ADD_FAILURE() << "the command ran to its end on the event loop";
            continue;
        }
        ASSERT_TRUE(held.reached());
        EXPECT_TRUE(invoke("get_backend_status").ok);
        EXPECT_FALSE(call->answered());
        held.release();
        fake_.app.run_until([&] { return call->answered(); });
        EXPECT_EQ(call->answer_count(), 1u);
        EXPECT_TRUE(call->outcome().ok) << call->outcome().payload;
        if (!c.reply.empty()) {
            EXPECT_EQ(call->outcome().payload, c.reply);
        }
        paste_turns(platform_)->wait_until_idle();
    }
}

TEST_F(OrderedCommandsTest, ClipboardWritesKeepTheOrderOfTheCallsAndSuppressBeforeWriting) {
    const std::int64_t first = save_text("put back first");
    const std::string first_hash =
        capture::prepare_clip_payload(*store::load_clip_by_id(db_path_, first))->read_back_hash;
    HeldStep held(fake_.log, "clipboard.write_text");
    auto activate = fake_.app.invoke("activate_clip", Json{{"id", first}}.dump());
    if (activate->answered())
        FAIL() << "activate_clip ran to its end on the event loop";
    ASSERT_TRUE(held.reached());
    // The hash of the write on its way is recorded before the write.
    EXPECT_EQ(suppressed_hash(), first_hash);
    auto paste = fake_.app.invoke("paste_text", Json{{"text", "pasted after"}}.dump());
    auto copy = fake_.app.invoke("copy_text_value", Json{{"text", "copied last"}}.dump());
    EXPECT_TRUE(invoke("get_backend_status").ok);
    // The later writers wait their turn: only the first write has begun.
    EXPECT_EQ(fake_.log.entries_named("clipboard.write_text").size(), 1u);
    EXPECT_FALSE(paste->answered());

    held.release();
    fake_.app.run_until([&] { return copy->answered(); });
    EXPECT_TRUE(activate->answered() && paste->answered());
    EXPECT_EQ(activate->outcome().payload, "\"Text copied back to the clipboard.\"");
    EXPECT_EQ(paste->outcome().payload, "\"Pasted successfully\"");
    EXPECT_EQ(copy->outcome().payload, "\"Path copied to the clipboard and saved in Tavrinel.\"");
    EXPECT_EQ(fake_.log.entries_named("clipboard.write_text"),
              (std::vector<std::string>{"clipboard.write_text(put back first)",
                                        "clipboard.write_text(pasted after)",
                                        "clipboard.write_text(copied last)"}));
    EXPECT_EQ(fake_.clipboard.content().text, "copied last");
}

}  // namespace
}  // namespace tavrinel::shell::commands
