// "get_desktop_settings" through the command table: the view of the live settings, launch at
// sign-in refreshed from the system, and the poisoned settings lock.
#include "shell/commands/settings_commands.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "shell/command_test_fixture.h"

namespace tavrinel::shell::commands {
namespace {

class SettingsCommandsTest : public CommandTest {
  protected:
    // The live record as it is before start-up normalizes it.
    SettingsCommandsTest() { set_live_settings(settings::default_desktop_settings()); }
};

TEST_F(SettingsCommandsTest, RepliesTheViewWithoutTheHashAndWithTheSystemStartupState) {
    {
        auto held = runtime_->settings.lock();
        ASSERT_TRUE(held.ok());
        (*held)->master_password_hash = "$argon2id$v=19$secret";
        (*held)->dark_mode_enabled = true;
    }
    fake_.autostart.set_enabled(false);
    auto outcome = fake_.app.invoke_and_wait("get_desktop_settings", R"({"ignored":1})");
    ASSERT_TRUE(outcome.ok) << outcome.payload;
    EXPECT_EQ(outcome.payload,
              R"({"backgroundModeEnabled":true,"shortcut":"Alt+Shift+V","darkModeEnabled":true,)"
              R"("themePreset":"win-slate","launchOnStartupEnabled":false,)"
              R"("sensitiveClipsEnabled":false,"autoLockSensitiveClips":true,)"
              R"("hasMasterPassword":true,"windowsBiometricEnabled":false,)"
              R"("clipExpiryEnabled":false,"clipExpiryDays":7,"clipStorageLimit":200,)"
              R"("compactModeEnabled":false,"keepWindowOpenAfterPaste":false,)"
              R"("textInsertionMode":"clipboardPaste","appOriginTrackingEnabled":true,)"
              R"("language":"en","clipFilter":"all"})");
    EXPECT_EQ(outcome.payload.find("argon2"), std::string::npos);
    // The snapshot does not change the live record.
    EXPECT_TRUE(runtime_->settings.lock().value()->launch_on_startup_enabled);
}

TEST_F(SettingsCommandsTest, PoisonedSettingsLockIsTheCommandsError) {
    EXPECT_THROW(
        {
            auto held = runtime_->settings.lock();
            throw std::runtime_error("holder failed");
        },
        std::runtime_error);
    auto outcome = fake_.app.invoke_and_wait("get_desktop_settings");
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.payload, "A shared application lock was poisoned.");
}

}  // namespace
}  // namespace tavrinel::shell::commands
