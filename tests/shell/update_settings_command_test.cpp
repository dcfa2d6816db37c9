// "update_desktop_settings" through the command table on the fake platform and a real database:
// the applied record, its reply and file, retention with its status texts, the master password
// rule, argument errors, and every failing step, each of which leaves the settings file's bytes
// and the running state (live settings, shortcut, launch at sign-in, window theme) as they were.
#include "shell/apply_desktop_settings.h"

#include <gtest/gtest.h>

#include "common/utc_time.h"
#include "protect/master_password.h"
#include "shell/command_test_fixture.h"
#include "shell/settings/settings_json.h"
#include "shell/window/window_theme.h"
#include "store/clip_edits.h"
#include "store/clip_queries.h"

namespace tavrinel::shell::commands {
namespace {

// The shortcut the starting settings hold, matching the form's "shift+alt+KeyV"; pressing it shows
// whether the old registration is still in place or is gone.
const platform::Hotkey kAltShiftV{platform::kModifierShift | platform::kModifierAlt, "KeyV"};
// The replacement the tests ask for as "Ctrl+Shift+K", which normalises to "shift+control+KeyK"
// with the modifiers in that order.
const platform::Hotkey kCtrlShiftK{platform::kModifierShift | platform::kModifierControl, "KeyK"};

// The form as the page sends it for the settings start-up leaves.
Json form() {
    // "masterPassword" is null here and "compactModeEnabled" is absent, so a compact mode set on
    // the live settings is kept through an update.
    return Json{{"backgroundModeEnabled", true},
                {"shortcut", "shift+alt+KeyV"},
                {"darkModeEnabled", false},
                {"themePreset", "win-slate"},
                {"launchOnStartupEnabled", true},
                {"sensitiveClipsEnabled", false},
                {"autoLockSensitiveClips", true},
                {"masterPassword", nullptr},
                {"windowsBiometricEnabled", false},
                {"clipExpiryEnabled", false},
                {"clipExpiryDays", 7},
                {"clipStorageLimit", 200},
                {"keepWindowOpenAfterPaste", false},
                {"textInsertionMode", "clipboardPaste"},
                {"appOriginTrackingEnabled", true},
                {"language", "en"},
                {"clipFilter", "all"}};
}

// Shallow merge into a copy: each top-level key of changes replaces or adds the same key, so
// nested values are replaced whole and keys can never be removed this way, which is why keys are
// erased by hand elsewhere.
Json with(Json args, const Json& changes) {
    for (const auto& [key, value] : changes.items())
        args[key] = value;
    return args;
}

// Everything an update may change outside the database; the defaulted operator== lets one
// comparison cover all of it before and after a refused call.
struct RunningState {
    settings::DesktopSettings live;
    std::vector<std::string> shortcuts;
    std::optional<std::string> recorded;
    bool launch_at_sign_in = false;
    std::string file;
    std::optional<platform::Theme> app_theme;
    platform::Theme window_theme = platform::Theme::Light;
    bool operator==(const RunningState&) const = default;
};

class UpdateSettingsTest : public CommandTest {
  protected:
    // Fields are filled in declaration order; the settings file is captured as its raw bytes, so
    // any change to its content shows up.
    RunningState running() {
        return RunningState{live_settings(),       registered_shortcuts(),
                            recorded_shortcut(),   fake_.autostart.enabled(),
                            settings_file_bytes(), fake_.app.app_theme(),
                            window_state().theme};
    }
    // Saves one text clip with an explicit creation time so that retention tests control its age;
    // returns 0 as the id when building or saving fails, after the EXPECTs have already failed the
    // test.
    std::int64_t save_clip_at(const std::string& text, const std::string& created_at,
                              bool favorite = false) {
        auto clip = store::build_text_clip(text, "text", std::nullopt, std::nullopt, created_at);
        EXPECT_TRUE(clip.has_value());
        auto saved = store::save_captured_clip(db_path_, *clip, favorite);
        EXPECT_TRUE(saved.ok() && saved->has_value());
        return saved.ok() && saved->has_value() ? (*saved)->id : 0;
    }
    std::int64_t clip_count() { return *store::count_clips(db_path_); }
    // True when the fake log holds any shortcut or autostart call; rfind(prefix, 0) == 0 is a
    // starts-with test, so entries that carry arguments after the name still match.
    bool facility_called() {
        for (const auto& e : fake_.log.entries()) {
            if (e.rfind("shortcuts.register", 0) == 0 || e.rfind("shortcuts.unregister", 0) == 0 ||
                e.rfind("autostart.enable", 0) == 0 || e.rfind("autostart.disable", 0) == 0)
                return true;
        }
        return false;
    }
};

TEST_F(UpdateSettingsTest, AppliesNormalisesStoresWritesAndReplies) {
    auto live = live_settings();
    // Compact mode is not part of the form, so it is set here to show the update keeps it: the
    // reply below still says compactModeEnabled true.
    live.compact_mode_enabled = true;
    set_live_settings(live);

    // Each field arrives in an untidy but accepted shape: padded and mixed-case texts, 0 days, a 0
    // limit and the insertion mode as a one-key object.
    const Json reply_json = reply("update_desktop_settings",
                                  with(form(), {{"backgroundModeEnabled", false},
                                                {"shortcut", " ctrl + shift + k "},
                                                {"darkModeEnabled", true},
                                                {"themePreset", " EMBER "},
                                                {"launchOnStartupEnabled", false},
                                                {"clipExpiryDays", 0},
                                                {"clipStorageLimit", 0},
                                                {"keepWindowOpenAfterPaste", true},
                                                {"textInsertionMode", {{"directTyping", nullptr}}},
                                                {"appOriginTrackingEnabled", false},
                                                {"language", "PT"},
                                                {"clipFilter", " favorites "}}));
    // The dump is compared whole, so key order and each normalisation are pinned: 0 days becomes 1
    // while a 0 limit stays 0, "PT" becomes "pt", and the password appears only as
    // hasMasterPassword.
    EXPECT_EQ(reply_json.dump(),
              R"({"backgroundModeEnabled":false,"shortcut":"shift+control+KeyK",)"
              R"("darkModeEnabled":true,"themePreset":"ember","launchOnStartupEnabled":false,)"
              R"("sensitiveClipsEnabled":false,"autoLockSensitiveClips":true,)"
              R"("hasMasterPassword":false,"windowsBiometricEnabled":false,)"
              R"("clipExpiryEnabled":false,"clipExpiryDays":1,"clipStorageLimit":0,)"
              R"("compactModeEnabled":true,"keepWindowOpenAfterPaste":true,)"
              R"("textInsertionMode":"directTyping","appOriginTrackingEnabled":false,)"
              R"("language":"pt","clipFilter":"favorites"})");

    const auto applied = live_settings();
    EXPECT_EQ(applied.shortcut, "shift+control+KeyK");
    EXPECT_TRUE(applied.compact_mode_enabled);
    // The file holds exactly the serialisation of the live record, so after a success the two
    // never differ.
    EXPECT_EQ(settings_file_bytes(), settings::serialize_desktop_settings(applied));
    EXPECT_EQ(registered_shortcuts(), std::vector<std::string>{"shift+control+KeyK"});
    EXPECT_EQ(recorded_shortcut(), "shift+control+KeyK");
    // launchOnStartupEnabled went from true to false, so launch at sign-in is off; dark mode
    // reached both the window theme and the app theme.
    EXPECT_FALSE(fake_.autostart.enabled());
    EXPECT_EQ(window_state().theme, platform::Theme::Dark);
    EXPECT_EQ(fake_.app.app_theme(), platform::Theme::Dark);
    EXPECT_EQ(window_state().effects,
              std::vector<platform::WindowEffect>{platform::WindowEffect::MicaDark});

    // The new shortcut toggles the window; the old one is gone.
    EXPECT_FALSE(fake_.shortcuts.press(kAltShiftV));
    ASSERT_TRUE(fake_.shortcuts.press(kCtrlShiftK));
    EXPECT_TRUE(window_state().visible);
}

TEST_F(UpdateSettingsTest, AnUnchangedShortcutAndStartupTouchNothingButRetentionRuns) {
    for (int i = 0; i < 5; ++i)
        save_clip_at("clip " + std::to_string(i),
                     "2024-01-0" + std::to_string(i + 1) + " 00:00:00");
    // "SHIFT+ALT+keyv" normalises to the shortcut already registered and launch at sign-in stays
    // true, so no register, unregister, enable or disable call is made, yet the limit of 3 still
    // trims the 5 clips to 3.
    reply("update_desktop_settings", with(form(), {{"shortcut", "SHIFT+ALT+keyv"},
                                                   {"themePreset", "aurora"},
                                                   {"clipStorageLimit", 3}}));
    EXPECT_FALSE(facility_called());
    EXPECT_EQ(recorded_shortcut(), "shift+alt+KeyV");
    EXPECT_EQ(clip_count(), 3);
    EXPECT_EQ(live_settings().theme_preset, "aurora");
}

TEST_F(UpdateSettingsTest, TightenedRetentionRemovesAtOnceWithItsStatusTexts) {
    // Expiry of 3 days: four old clips go, the old favorite and the recent clip stay.
    for (int i = 0; i < 4; ++i)
        save_clip_at("old " + std::to_string(i), "2001-01-01 00:00:0" + std::to_string(i));
    save_clip_at("old favorite", "2001-01-02 00:00:00", true);
    // Stamped with the current UTC time, so it is within 3 days whenever the test runs.
    save_clip_at("recent", current_utc_time_text());
    reply("update_desktop_settings",
          with(form(), {{"clipExpiryEnabled", true}, {"clipExpiryDays", 3}}));
    EXPECT_EQ(clip_count(), 2);
    EXPECT_EQ(capture_status().history_status,
              "Cleaned up 4 expired clip(s) using the current retention rule.");
    // Retention rewrites only history_status; the listener mode text stays as it was.
    EXPECT_EQ(capture_status().listener_mode, "Live clipboard monitor");

    // A limit lowered to 50 with 80 clips, none of them favorites, removes the 30 oldest.
    ASSERT_TRUE(store::clear_clip_history(db_path_).ok());
    // Dated 2030, so the expiry rule of later calls never reaches them and only the limit can
    // remove them.
    for (int i = 0; i < 80; ++i)
        save_clip_at("clip " + std::to_string(i), "2030-01-01 00:00:00");
    reply("update_desktop_settings", with(form(), {{"clipStorageLimit", 50}}));
    EXPECT_EQ(clip_count(), 50);
    EXPECT_EQ(capture_status().history_status,
              "Trimmed 30 oldest non-favorite clip(s) to stay within the 50-clip limit.");

    // Both rules removing: the limit's text is the one that remains.
    save_clip_at("expired again", "2001-01-01 00:00:00");
    save_clip_at("one more", "2030-01-02 00:00:00");
    reply("update_desktop_settings",
          with(form(),
               {{"clipExpiryEnabled", true}, {"clipExpiryDays", 3}, {"clipStorageLimit", 10}}));
    EXPECT_EQ(clip_count(), 10);
    EXPECT_EQ(capture_status().history_status,
              "Trimmed 41 oldest non-favorite clip(s) to stay within the 10-clip limit.");
}

TEST_F(UpdateSettingsTest, MasterPasswordIsHashedKeptAndChangedOnlyWithTheCurrentOne) {
    // The first password needs no current one; only its hash is stored.
    auto first = reply(
        "update_desktop_settings",
        with(form(), {{"masterPassword", "  first pass  "}, {"sensitiveClipsEnabled", true}}));
    // Enabling protection in the same call is accepted because the password arrives with it.
    EXPECT_EQ(first["hasMasterPassword"], true);
    const auto hash = live_settings().master_password_hash;
    ASSERT_TRUE(hash.has_value());
    // Leading and trailing spaces are trimmed before hashing, so "  first pass  " verifies as
    // "first pass".
    EXPECT_TRUE(protect::verify_master_password("first pass", *hash));
    // The plain password must not appear anywhere in the file's bytes.
    EXPECT_EQ(settings_file_bytes().find("first pass"), std::string::npos);

    // Without the key, or with null, the stored hash stays.
    Json without = form();
    without.erase("masterPassword");
    reply("update_desktop_settings", without);
    // The form's null password keeps the hash, and protection stays allowed because a hash already
    // exists.
    reply("update_desktop_settings", with(form(), {{"sensitiveClipsEnabled", true}}));
    EXPECT_EQ(live_settings().master_password_hash, hash);

    // Replacing it needs the current password.
    const RunningState before = running();
    EXPECT_EQ(error("update_desktop_settings", with(form(), {{"masterPassword", "second pass"},
                                                             {"shortcut", "Ctrl+Shift+K"}})),
              "Enter your current master password to change it.");
    // One letter short of the real password; a near miss is still refused.
    EXPECT_EQ(error("update_desktop_settings", with(form(), {{"masterPassword", "second pass"},
                                                             {"currentMasterPassword", "first pas"},
                                                             {"shortcut", "Ctrl+Shift+K"}})),
              "The current master password is incorrect.");
    EXPECT_EQ(running(), before);
    EXPECT_FALSE(facility_called()) << "refused before anything is applied";

    // The current password is trimmed like the new one, so " first pass " matches.
    reply("update_desktop_settings", with(form(), {{"masterPassword", "second pass"},
                                                   {"currentMasterPassword", " first pass "}}));
    const auto changed = live_settings().master_password_hash;
    ASSERT_TRUE(changed.has_value());
    // A different password gives a different hash; the verify below confirms which password it
    // belongs to.
    EXPECT_NE(changed, hash);
    EXPECT_TRUE(protect::verify_master_password("second pass", *changed));
}

TEST_F(UpdateSettingsTest, ArgumentErrorsRejectTheCallBeforeAnythingIsApplied) {
    const RunningState before = running();
    Json missing = form();
    missing.erase("clipFilter");
    struct Case {
        Json args;
        std::string prefix;
    };
    // -1 days is refused although 0 is accepted and raised to 1; 4294967296 is 2^32, one past the
    // largest 32-bit unsigned value; null is refused for a required flag but accepted for
    // masterPassword; 5 is not a string.
    const Case cases[] = {
        {with(form(), {{"textInsertionMode", "typing"}}),
         "invalid args `textInsertionMode` for command `update_desktop_settings`: "},
        {with(form(), {{"clipExpiryDays", -1}}),
         "invalid args `clipExpiryDays` for command `update_desktop_settings`: "},
        {with(form(), {{"clipStorageLimit", 4294967296LL}}),
         "invalid args `clipStorageLimit` for command `update_desktop_settings`: "},
        {with(form(), {{"darkModeEnabled", nullptr}}),
         "invalid args `darkModeEnabled` for command `update_desktop_settings`: "},
        {with(form(), {{"masterPassword", 5}}),
         "invalid args `masterPassword` for command `update_desktop_settings`: "},
        {missing, "command update_desktop_settings missing required key clipFilter"},
    };
    // Each case also changes the shortcut, so running() and facility_called() below show that
    // nothing was applied before the argument check failed.
    for (const Case& c : cases) {
        const std::string text =
            error("update_desktop_settings", with(c.args, {{"shortcut", "Ctrl+Shift+K"}}));
        // Only the prefix is checked; the text after it is not pinned.
        EXPECT_EQ(text.rfind(c.prefix, 0), 0u) << text;
    }
    EXPECT_EQ(running(), before);
    EXPECT_FALSE(facility_called());
}

// The fault to set up before the call, one per failing step; Nothing is for steps that validation
// alone refuses.
enum class Arrange {
    Nothing,
    HoldNewShortcut,
    RefuseAutostart,
    RefuseTheme,
    PoisonSettings,
    RefuseDataFolder,
    RefuseWrites,
    RefuseExpiryDeletes,
    PoisonStatus,
};

// One parametrised case: the form changes to send, the fault to arrange first and the error the
// call must return.
struct FailingStep {
    const char* name;
    Json changes;
    Arrange arrange;
    std::string error;  // exact, or a prefix when it ends with "..."
};

// Lets gtest print a failing parameter by its name instead of its raw bytes.
void PrintTo(const FailingStep& step, std::ostream* out) {
    *out << step.name;
}

class FailingUpdateTest : public UpdateSettingsTest,
                          public testing::WithParamInterface<FailingStep> {
  protected:
    // Sets up the fault; set_failure makes the named fake call fail with the given text.
    void arrange(Arrange what) {
        switch (what) {
            case Arrange::Nothing:
                break;
            case Arrange::HoldNewShortcut:
                // Another program holds Ctrl+Shift+K, so registering it is refused.
                fake_.shortcuts.hold_elsewhere(kCtrlShiftK);
                break;
            case Arrange::RefuseAutostart:
                fake_.log.set_failure("autostart.disable", "autostart refused");
                break;
            case Arrange::RefuseTheme:
                fake_.log.set_failure("window.set_theme", "theme refused");
                break;
            case Arrange::PoisonSettings:
                poison(runtime_->settings);
                break;
            case Arrange::RefuseDataFolder:
                fake_.log.set_failure("app.data_folder", "no data folder");
                break;
            case Arrange::RefuseWrites:
                fake_.log.set_failure("system_io.create_file", "Permission denied");
                break;
            case Arrange::RefuseExpiryDeletes: {
                // An expired clip gives the expiry rule something to delete, and the trigger
                // created below then aborts that delete.
                save_clip_at("expired", "2001-01-01 00:00:00");
                auto connection = store::open_clip_database(db_path_);
                ASSERT_TRUE(connection.ok());
                ASSERT_TRUE(connection
                                ->execute("CREATE TRIGGER refuse_delete BEFORE DELETE ON clips "
                                          "BEGIN SELECT RAISE(ABORT, 'deleting is refused'); END")
                                .ok());
                break;
            }
            case Arrange::PoisonStatus:
                // Two clips against a limit of 1 force a trim, so the update goes on to write the
                // status text.
                save_clip_at("one", "2030-01-01 00:00:00");
                save_clip_at("two", "2030-01-01 00:00:01");
                poison(state_->capture_status);
                break;
        }
    }
};

// Both the shortcut and launch at sign-in change, so a failure at any later step must have undone
// them for the checks to pass.
const Json kNewShortcutAndStartup = {{"shortcut", "Ctrl+Shift+K"},
                                     {"launchOnStartupEnabled", false}};

// Each step carries whatever changes are needed to reach its fault: WindowTheme turns dark mode on
// so the theme call is made, and Retention turns expiry on so a delete is attempted.
const FailingStep kFailingSteps[] = {
    {"InvalidShortcut",
     {{"shortcut", "Alt+Shift"}},
     Arrange::Nothing,
     "Invalid shortcut 'Alt+Shift': ..."},
    {"ShortcutHeldElsewhere", kNewShortcutAndStartup, Arrange::HoldNewShortcut,
     "The key combination shift+control+KeyK is already taken by another program."},
    {"LaunchAtSignIn", kNewShortcutAndStartup, Arrange::RefuseAutostart, "autostart refused"},
    {"MasterPasswordTooShort", with(kNewShortcutAndStartup, {{"masterPassword", " abc "}}),
     Arrange::Nothing, "Use a master password with at least 4 characters."},
    {"ProtectionWithoutPassword", with(kNewShortcutAndStartup, {{"sensitiveClipsEnabled", true}}),
     Arrange::Nothing, "Set a master password before enabling sensitive clip protection."},
    {"WindowTheme", with(kNewShortcutAndStartup, {{"darkModeEnabled", true}}), Arrange::RefuseTheme,
     "theme refused"},
    {"SettingsLock", kNewShortcutAndStartup, Arrange::PoisonSettings,
     "A shared application lock was poisoned."},
    {"WritingTheFile", kNewShortcutAndStartup, Arrange::RefuseDataFolder, "no data folder"},
    {"WritingTheFileAfterTheTheme", with(kNewShortcutAndStartup, {{"darkModeEnabled", true}}),
     Arrange::RefuseWrites, "Permission denied"},
    {"Retention", with(kNewShortcutAndStartup, {{"clipExpiryEnabled", true}}),
     Arrange::RefuseExpiryDeletes, "deleting is refused"},
    {"HistoryStatus", with(kNewShortcutAndStartup, {{"clipStorageLimit", 1}}),
     Arrange::PoisonStatus, "A shared application lock was poisoned."},
};

TEST_P(FailingUpdateTest, LeavesTheFileAndTheRunningStateAsTheyWere) {
    const FailingStep& step = GetParam();
    // The window theme of the stored settings, as start-up applies it.
    ASSERT_TRUE(window::apply_window_effect(platform_, false).ok());
    const RunningState before = running();
    arrange(step.arrange);
    const std::string text = error("update_desktop_settings", with(form(), step.changes));
    // An expected text ending in "..." is a prefix; the three dots are cut off before comparing.
    if (step.error.ends_with("...")) {
        EXPECT_EQ(text.rfind(step.error.substr(0, step.error.size() - 3), 0), 0u) << text;
    } else {
        EXPECT_EQ(text, step.error);
    }
    // The injected failures are lifted so that reading the state and pressing the shortcut below
    // meet none of them.
    fake_.log.clear_failure("app.data_folder");
    fake_.log.clear_failure("window.set_theme");
    fake_.log.clear_failure("system_io.create_file");
    EXPECT_EQ(settings_file_bytes(), before.file);
    // With the settings lock poisoned the live record is not compared, so this one field is
    // skipped for that step only.
    if (step.arrange != Arrange::PoisonSettings) {
        EXPECT_EQ(live_settings(), before.live);
    }
    EXPECT_EQ(registered_shortcuts(), before.shortcuts);
    EXPECT_EQ(recorded_shortcut(), before.recorded);
    EXPECT_EQ(fake_.autostart.enabled(), before.launch_at_sign_in);
    EXPECT_EQ(fake_.app.app_theme(), before.app_theme);
    EXPECT_EQ(window_state().theme, before.window_theme);
    // The old shortcut still shows the window.
    ASSERT_TRUE(fake_.shortcuts.press(kAltShiftV));
    EXPECT_TRUE(window_state().visible);
}

// Names each instance after its step, for example Steps/FailingUpdateTest.Retention.
INSTANTIATE_TEST_SUITE_P(Steps, FailingUpdateTest, testing::ValuesIn(kFailingSteps),
                         [](const testing::TestParamInfo<FailingStep>& step) {
                             return std::string(step.param.name);
                         });

}  // namespace
}  // namespace tavrinel::shell::commands
