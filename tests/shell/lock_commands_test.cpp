// Clip locks through the command table on the fake platform and a real database:
// "set_clip_lock" with every reply and error, a locked clip withheld from the list, the detail,
// copying, pasting, exporting and search until the right password unlocks it, and the unlocks
// through the consent check with every outcome of the fake verifier.
#include <gtest/gtest.h>

#include "protect/master_password.h"
#include "shell/command_test_fixture.h"
#include "shell/commands/paste_commands.h"
#include "shell/window/window_modes.h"
#include "store/clip_queries.h"

namespace tavrinel::shell::commands {
namespace {

// The only password the hash below is made from; a test searches for part of it to show that it is
// never written out.
constexpr const char* kPassword = "correct horse";
// Handle of the fake window made foreground before full window mode is applied.
constexpr platform::WindowHandle kTarget = 0x42;

class LockCommandsTest : public CommandTest {
  protected:
    // Waits for queued paste work to finish; this body runs before the CommandTest destructor
    // waits for workers.
    ~LockCommandsTest() override { paste_turns(platform_)->wait_until_idle(); }

    // Stores a master password hash (and the biometric switch) in the live settings.
    void set_master_password(std::optional<std::string> hash, bool biometric = false) {
        // Reads the live settings, changes the hash and the switch, and stores the record back. An
        // ASSERT failure here returns from this helper only, not from the test.
        auto current = current_desktop_settings(platform_);
        ASSERT_TRUE(current.ok());
        current->master_password_hash = std::move(hash);
        current->windows_biometric_enabled = biometric;
        ASSERT_TRUE(store_desktop_settings(platform_, *current).ok());
    }
    static const std::string& password_hash() {
        // Hashing is done once per process, and every test that needs the string shares it.
        static const std::string hash = *protect::hash_master_password(kPassword);
        return hash;
    }
    // Reads the lock flag from the store, bypassing the commands.
    bool locked(std::int64_t id) { return store::load_clip_by_id(db_path_, id)->is_locked; }
    Json list(const std::string& search = "") {
        // An empty search sends no search key at all.
        return search.empty() ? reply("list_clips") : reply("list_clips", {{"search", search}});
    }
};

TEST_F(LockCommandsTest, SetClipLockRepliesAndErrors) {
    const std::int64_t id = save_text("plain words");
    // Before a hash exists, locking and unlocking fail alike and the clip stays unlocked.
    const std::string no_hash = "Set a master password in Settings before locking sensitive clips.";
    // Without a hash neither way works, whatever password is passed.
    EXPECT_EQ(error("set_clip_lock", {{"id", id}, {"isLocked", true}, {"password", kPassword}}),
              no_hash);
    EXPECT_EQ(error("set_clip_lock", {{"id", id}, {"isLocked", false}, {"password", kPassword}}),
              no_hash);
    EXPECT_FALSE(locked(id));

    set_master_password(password_hash());
    // One call on the same clip: its arguments, the expected reply or error, and the lock state
    // read from the store after it.
    struct Step {
        const char* name;
        Json args;
        std::string want;  // the reply, or the error when `fails`
        bool fails;
        bool locked_after;
    };
    // The steps run in order on one clip, each starting from the state the previous one left.
    // Locking ignores any password and repeats succeed. An unlock with no, null or blank password
    // (space, tab and an ideographic space) asks for it. Blanks around the right password are
    // trimmed away. Missing ids leave the clip unlocked, as the step before left it.
    const Step steps[] = {
        {"lock ignores the password",
         {{"id", id}, {"isLocked", true}, {"password", "x"}},
         "Clip locked.",
         false,
         true},
        {"locking again", {{"id", id}, {"isLocked", true}}, "Clip locked.", false, true},
        {"unlock without a password",
         {{"id", id}, {"isLocked", false}},
         "Enter your master password to unlock this clip.",
         true,
         true},
        {"unlock with null",
         {{"id", id}, {"isLocked", false}, {"password", nullptr}},
         "Enter your master password to unlock this clip.",
         true,
         true},
        {"unlock with blanks",
         {{"id", id}, {"isLocked", false}, {"password", " \t\u3000"}},
         "Enter your master password to unlock this clip.",
         true,
         true},
        {"unlock with a wrong one",
         {{"id", id}, {"isLocked", false}, {"password", "wrong"}},
         "The master password is incorrect.",
         true,
         true},
        {"unlock, blanks around the right one",
         {{"id", id}, {"isLocked", false}, {"password", "  correct horse\n"}},
         "Clip unlocked.",
         false,
         false},
        {"unlocking again",
         {{"id", id}, {"isLocked", false}, {"password", kPassword}},
         "Clip unlocked.",
         false,
         false},
        {"lock a missing id",
         {{"id", 999}, {"isLocked", true}},
         "That clip no longer exists.",
         true,
         false},
        {"unlock a missing id",
         {{"id", 999}, {"isLocked", false}, {"password", kPassword}},
         "That clip no longer exists.",
         true,
         false},
        {"no isLocked",
         {{"id", id}},
         "command set_clip_lock missing required key isLocked",
         true,
         false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Failing steps compare the error text, the others the reply.
        if (step.fails) {
            EXPECT_EQ(error("set_clip_lock", step.args), step.want);
        } else {
            EXPECT_EQ(reply("set_clip_lock", step.args), step.want);
        }
        // Checked after every step, so each rejected unlock is shown to leave the clip locked.
        EXPECT_EQ(locked(id), step.locked_after);
    }
}

TEST_F(LockCommandsTest, AStoredHashThatIsNoPhcStringMakesEveryUnlockWrong) {
    const std::int64_t id = save_text("secret words", true);
    // A stored hash that does not parse is reported as a wrong password, not as an error of its
    // own, and the clip stays locked.
    set_master_password("not-a-phc-string");
    EXPECT_EQ(error("set_clip_lock", {{"id", id}, {"isLocked", false}, {"password", "anything"}}),
              "The master password is incorrect.");
    EXPECT_TRUE(locked(id));
}

TEST_F(LockCommandsTest, TheMasterPasswordNeverLeavesTheProgram) {
    const std::int64_t id = save_text("secret words", true);
    set_master_password(password_hash());
    reply("set_clip_lock", {{"id", id}, {"isLocked", false}, {"password", kPassword}});
    error("set_clip_lock", {{"id", id}, {"isLocked", false}, {"password", "wrong password"}});
    // After one right and one wrong unlock, a word of the password is searched for in every log
    // entry, every emitted event payload and the settings file.
    for (const std::string& entry : fake_.log.entries())
        EXPECT_EQ(entry.find("horse"), std::string::npos) << entry;
    for (const auto& event : fake_.app.emitted())
        EXPECT_EQ(event.payload_json.find("horse"), std::string::npos) << event.event;
    EXPECT_EQ(settings_file_bytes().find("horse"), std::string::npos);
}

TEST_F(LockCommandsTest, ALockedClipIsWithheldEverywhereUntilTheRightPasswordUnlocksIt) {
    // A foreground window and full window mode are set up before the copy and paste attempts
    // below.
    fake_.desktop.add_window(kTarget);
    fake_.desktop.set_foreground(kTarget);
    ASSERT_TRUE(window::apply_full_window_mode(platform_).ok());
    set_master_password(password_hash());
    // Saved already locked, with the application name that the search by application below relies
    // on.
    auto captured = store::build_clipboard_text_clip("token ghp_a1b2c3 for deploys", std::nullopt);
    captured->is_locked = true;
    captured->copied_from_app = "Terminal";
    const std::int64_t id = (*store::save_captured_clip(db_path_, *captured, false))->id;
    save_text("other notes");

    const std::string unlock_first = "Unlock this sensitive clip before copying or pasting it.";
    // Checks every way of reading the locked clip. It runs before and after a wrong password,
    // which must change nothing. An ASSERT failure inside returns from the lambda only.
    auto withheld = [&] {
        const Json all = list();
        // Two clips are listed; the locked one, saved first, is the second entry.
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(all[1]["textPreview"], "Sensitive text hidden");
        EXPECT_EQ(all[1]["isLocked"], true);
        const Json detail = reply("get_clip_detail", {{"id", id}});
        EXPECT_EQ(detail["textPreview"], "Sensitive text hidden");
        EXPECT_TRUE(detail["fullText"].is_null());
        EXPECT_TRUE(detail["richTextHtml"].is_null());
        EXPECT_EQ(error("activate_clip", {{"id", id}}), unlock_first);
        EXPECT_EQ(error("paste_clip", {{"id", id}}), unlock_first);
        // Export has its own text, naming saving instead of copying or pasting.
        EXPECT_EQ(error("export_clip", {{"id", id}, {"destinationPath", "/tmp/never.txt"}}),
                  "Unlock this sensitive clip before saving it.");
        // Its text finds nothing; its application still finds it, as the placeholder.
        EXPECT_TRUE(list("ghp_a1b2c3").empty());
        EXPECT_TRUE(list("deploys").empty());
        const Json by_app = list("Terminal");
        ASSERT_EQ(by_app.size(), 1u);
        EXPECT_EQ(by_app[0]["textPreview"], "Sensitive text hidden");
    };
    withheld();
    // The refused activation left the fake clipboard empty.
    EXPECT_FALSE(fake_.clipboard.content().text.has_value());

    EXPECT_EQ(error("set_clip_lock", {{"id", id}, {"isLocked", false}, {"password", "guess"}}),
              "The master password is incorrect.");
    withheld();

    // The right password unlocks it, and after that the full text, the text search and copying
    // back all work.
    EXPECT_EQ(reply("set_clip_lock", {{"id", id}, {"isLocked", false}, {"password", kPassword}}),
              "Clip unlocked.");
    const Json detail = reply("get_clip_detail", {{"id", id}});
    EXPECT_EQ(detail["fullText"], "token ghp_a1b2c3 for deploys");
    const Json found = list("deploys");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]["textPreview"], "token ghp_a1b2c3 for deploys");
    EXPECT_EQ(reply("activate_clip", {{"id", id}}), "Text copied back to the clipboard.");
    EXPECT_EQ(fake_.clipboard.content().text, "token ghp_a1b2c3 for deploys");
}

// --- unlocking through the consent check ---

class BiometricCommandsTest : public LockCommandsTest {
  protected:
    // Records the test thread as the main thread, so all_prompts_on_main_thread can tell where
    // each prompt was shown.
    BiometricCommandsTest() { fake_.consent.set_main_thread(std::this_thread::get_id()); }
};

TEST_F(BiometricCommandsTest, PreconditionsComeBeforeAnyPrompt) {
    const std::int64_t id = save_text("secret", true);
    struct Case {
        const char* name;
        std::optional<std::string> hash;
        bool biometric;
        std::string command;
        Json args;
        std::string error;
    };
    // The missing hash is checked before the switch, and both before the id list; an empty list
    // gets its own error.
    const std::string no_hash = "Set a master password in Settings before using biometric unlock.";
    const std::string off = "Enable Windows Hello in Settings before using biometric unlock.";
    const Case cases[] = {
        {"no hash, switched off",
         std::nullopt,
         false,
         "unlock_clip_biometric",
         {{"id", id}},
         no_hash},
        {"no hash, switched on",
         std::nullopt,
         true,
         "unlock_clips_biometric",
         {{"ids", {id}}},
         no_hash},
        {"switched off", password_hash(), false, "unlock_clip_biometric", {{"id", id}}, off},
        {"switched off, several",
         password_hash(),
         false,
         "unlock_clips_biometric",
         {{"ids", {id}}},
         off},
        {"no ids",
         password_hash(),
         true,
         "unlock_clips_biometric",
         {{"ids", Json::array()}},
         "No clips were selected to unlock."},
        {"ids not an array",
         password_hash(),
         true,
         "unlock_clips_biometric",
         {{"ids", "1"}},
         "invalid args `ids` for command `unlock_clips_biometric`: "},
    };
    // The settings change per case. Only the start of the error is compared, since the decoding
    // error for string ids goes on with the decoder's detail.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_master_password(c.hash, c.biometric);
        const std::string text = error(c.command, c.args);
        EXPECT_EQ(text.substr(0, c.error.size()), c.error);
    }
    // No case reached a prompt, and the clip is still locked.
    EXPECT_TRUE(fake_.consent.prompts().empty());
    EXPECT_TRUE(locked(id));
}

TEST_F(BiometricCommandsTest, EveryOutcomeButVerifiedKeepsTheClipsLocked) {
    set_master_password(password_hash(), true);
    const std::int64_t id = save_text("secret", true);
    using platform::ConsentOutcome;
    // Each outcome other than Verified gives the same error for one clip and for a list, here a
    // list with the same id twice.
    for (ConsentOutcome outcome :
         {ConsentOutcome::Canceled, ConsentOutcome::RetriesExhausted, ConsentOutcome::DeviceBusy,
          ConsentOutcome::DisabledByPolicy, ConsentOutcome::NotConfiguredForUser,
          ConsentOutcome::DeviceNotPresent}) {
        SCOPED_TRACE(static_cast<int>(outcome));
        fake_.consent.set_outcome(outcome);
        EXPECT_EQ(error("unlock_clip_biometric", {{"id", id}}),
                  "Windows Hello verification was cancelled or failed.");
        EXPECT_EQ(error("unlock_clips_biometric", {{"ids", {id, id}}}),
                  "Windows Hello verification was cancelled or failed.");
        EXPECT_TRUE(locked(id));
    }
    // A prompt that cannot be started fails with the system's text.
    fake_.log.set_failure("consent.request_verification", "prompt refused");
    // The error from starting the prompt is passed through unchanged.
    EXPECT_EQ(error("unlock_clip_biometric", {{"id", id}}), "prompt refused");
    fake_.log.clear_failure("consent.request_verification");
    EXPECT_TRUE(locked(id));
    // Every prompt shown during the loop ran on the recorded main thread.
    EXPECT_TRUE(fake_.consent.all_prompts_on_main_thread());
}

TEST_F(BiometricCommandsTest, VerifiedUnlocksWithThePromptsAndRepliesOfTheCommands) {
    set_master_password(password_hash(), true);
    fake_.consent.set_outcome(platform::ConsentOutcome::Verified);
    const std::int64_t first = save_text("first secret", true);
    const std::int64_t second = save_text("second secret", true);
    const std::int64_t third = save_text("third secret", true);

    // A single unlock has its own reply text.
    EXPECT_EQ(reply("unlock_clip_biometric", {{"id", first}}), "Clip unlocked with Windows Hello.");
    EXPECT_FALSE(locked(first));
    // Repeated ids count each time; an unlocked clip counts as matched, a missing one not.
    EXPECT_EQ(reply("unlock_clips_biometric", {{"ids", {second, second, first, 999}}}),
              "3 clip(s) unlocked with Windows Hello.");
    // second was unlocked, while third was never named and stays locked.
    EXPECT_FALSE(locked(second));
    EXPECT_TRUE(locked(third));
    // A list holding only a missing id still prompts, and unlocks 0.
    EXPECT_EQ(reply("unlock_clips_biometric", {{"ids", {998}}}),
              "0 clip(s) unlocked with Windows Hello.");
    // A missing clip is prompted for first.
    EXPECT_EQ(error("unlock_clip_biometric", {{"id", 999}}), "That clip no longer exists.");

    // The single unlocks get one prompt text. The lists get a count of every id passed, duplicates
    // and missing ones included, so the list of four ids gives 4.
    EXPECT_EQ(fake_.consent.prompts(),
              (std::vector<std::string>{
                  "Tavrinel needs to verify your identity to unlock this sensitive clip.",
                  "Tavrinel needs to verify your identity to unlock 4 sensitive clip(s).",
                  "Tavrinel needs to verify your identity to unlock 1 sensitive clip(s).",
                  "Tavrinel needs to verify your identity to unlock this sensitive clip."}));
    EXPECT_TRUE(fake_.consent.all_prompts_on_main_thread());
}

TEST_F(BiometricCommandsTest, AMainThreadThatCannotBeReachedFailsWithTheHostsText) {
    set_master_password(password_hash(), true);
    const std::int64_t id = save_text("secret", true);
    // When posting to the main thread fails, the host's text is the error, no prompt is shown and
    // the clip stays locked.
    fake_.log.set_failure("app.post_to_main", "main loop gone");
    EXPECT_EQ(error("unlock_clip_biometric", {{"id", id}}), "main loop gone");
    fake_.log.clear_failure("app.post_to_main");
    EXPECT_TRUE(fake_.consent.prompts().empty());
    EXPECT_TRUE(locked(id));
}

TEST_F(BiometricCommandsTest, AvailabilityReplies) {
    using platform::ConsentAvailability;
    struct Case {
        ConsentAvailability availability;
        bool available;
        std::string reason;
    };
    const std::string not_set_up = "Windows Hello is not set up on this device.";
    // Every availability other than Available gives the same not-set-up reason.
    const Case cases[] = {
        {ConsentAvailability::Available, true, "Windows Hello is available on this device."},
        {ConsentAvailability::DeviceNotPresent, false, not_set_up},
        {ConsentAvailability::NotConfiguredForUser, false, not_set_up},
        {ConsentAvailability::DisabledByPolicy, false, not_set_up},
        {ConsentAvailability::DeviceBusy, false, not_set_up},
    };
    for (const Case& c : cases) {
        fake_.consent.set_availability(c.availability);
        EXPECT_EQ(reply("check_biometric_availability"),
                  (Json{{"available", c.available}, {"reason", c.reason}}));
    }
    // A failing check is still a successful reply, with available false and the system's text in
    // the reason.
    fake_.log.set_failure("consent.check_availability", "service stopped");
    EXPECT_EQ(
        reply("check_biometric_availability"),
        (Json{{"available", false}, {"reason", "Could not check Windows Hello: service stopped"}}));
}

}  // namespace
}  // namespace tavrinel::shell::commands
