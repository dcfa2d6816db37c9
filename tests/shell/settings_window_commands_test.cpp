// The theme preview, the compact switch, the emoji panel and the store link through the command
// table on the fake platform.
#include <gtest/gtest.h>

#include "shell/command_test_fixture.h"
#include "shell/commands/settings_commands.h"
#include "shell/settings/settings_json.h"

namespace tavrinel::shell::commands {
namespace {

// The empty subclass gives these tests their own suite name on the CommandTest fixture; fake_ is
// the fake platform whose log records calls and injects failures by name.
class SettingsWindowCommandsTest : public CommandTest {};

TEST_F(SettingsWindowCommandsTest, PreviewSetsTheThemeAndStoresNothing) {
    // The file bytes are saved before any preview so the last check can prove that previewing
    // never writes the settings file.
    const std::string file = settings_file_bytes();
    // A successful preview replies with JSON null, and one dark flag must reach three places: the
    // window theme, the app theme and the window's effect list, which then holds MicaDark alone.
    EXPECT_EQ(reply("preview_desktop_theme", {{"darkModeEnabled", true}}), nullptr);
    EXPECT_EQ(window_state().theme, platform::Theme::Dark);
    EXPECT_EQ(fake_.app.app_theme(), platform::Theme::Dark);
    EXPECT_EQ(window_state().effects,
              std::vector<platform::WindowEffect>{platform::WindowEffect::MicaDark});
    // The stored darkModeEnabled stays false after a dark preview, so the preview changes only the
    // window and not the live settings.
    EXPECT_EQ(reply("get_desktop_settings")["darkModeEnabled"], false);
    EXPECT_EQ(settings_file_bytes(), file);

    // Previewing light after dark switches the window back, so each call follows its own flag
    // instead of only ever turning dark on.
    EXPECT_EQ(reply("preview_desktop_theme", {{"darkModeEnabled", false}}), nullptr);
    EXPECT_EQ(window_state().theme, platform::Theme::Light);

    // The failure text injected on window.set_theme comes back unchanged as the command's error.
    fake_.log.set_failure("window.set_theme", "theme refused");
    EXPECT_EQ(error("preview_desktop_theme", {{"darkModeEnabled", true}}), "theme refused");
    // The window.set_theme failure is still set here, yet the reply is the missing-key message, so
    // the argument is checked before the theme is touched.
    const std::string missing = error("preview_desktop_theme");
    EXPECT_EQ(missing, "command preview_desktop_theme missing required key darkModeEnabled");
}

// Enabling twice in a row still stores, writes, announces and shows each time: the event count
// grows by one per round, with no skipping when the value is unchanged.
TEST_F(SettingsWindowCommandsTest, CompactModeIsStoredWrittenAnnouncedAndShown) {
    for (int round = 0; round < 2; ++round) {
        const Json view = reply("set_compact_mode", {{"enabled", true}});
        EXPECT_EQ(view["compactModeEnabled"], true);
        EXPECT_TRUE(live_settings().compact_mode_enabled);
        // The file must equal serialize_desktop_settings of the live settings byte for byte, so
        // the write goes through that serializer.
        EXPECT_EQ(settings_file_bytes(), settings::serialize_desktop_settings(live_settings()));
        EXPECT_EQ(event_payloads("compact-mode-changed").size(),
                  static_cast<std::size_t>(round) + 1);
        EXPECT_TRUE(window_state().visible);
        EXPECT_FALSE(window_state().decorations);
    }
    // Each event payload is the flag as JSON text, one per call.
    EXPECT_EQ(event_payloads("compact-mode-changed"), (std::vector<std::string>{"true", "true"}));

    // Turning compact mode off brings the decorations back and sets the window to 1020 by 680
    // logical units.
    const Json view = reply("set_compact_mode", {{"enabled", false}});
    EXPECT_EQ(view["compactModeEnabled"], false);
    EXPECT_EQ(event_payloads("compact-mode-changed").back(), "false");
    EXPECT_TRUE(window_state().decorations);
    EXPECT_EQ(window_state().size, (platform::LogicalSize{1020, 680}));
}

TEST_F(SettingsWindowCommandsTest, CompactModeThatCannotBeWrittenIsPutBack) {
    const auto before = live_settings();
    const std::string file = settings_file_bytes();
    // With no data folder the write fails, and the error text passes through unchanged.
    fake_.log.set_failure("app.data_folder", "no data folder");
    EXPECT_EQ(error("set_compact_mode", {{"enabled", true}}), "no data folder");
    fake_.log.clear_failure("app.data_folder");
    // The live settings equal their snapshot again, the file is untouched, no event was sent and
    // the window was never shown, so the write comes before announcing and showing.
    EXPECT_EQ(live_settings(), before);
    EXPECT_EQ(settings_file_bytes(), file);
    EXPECT_TRUE(event_payloads("compact-mode-changed").empty());
    EXPECT_FALSE(window_state().visible);
}

TEST_F(SettingsWindowCommandsTest, CompactModeWhoseWindowFailsStaysInForce) {
    // A failure at window.show comes after storing, writing and announcing, and none of those is
    // undone: only the error is reported.
    fake_.log.set_failure("window.show", "show refused");
    EXPECT_EQ(error("set_compact_mode", {{"enabled", true}}), "show refused");
    EXPECT_TRUE(live_settings().compact_mode_enabled);
    EXPECT_EQ(settings_file_bytes(), settings::serialize_desktop_settings(live_settings()));
    EXPECT_EQ(event_payloads("compact-mode-changed"), std::vector<std::string>{"true"});
}

// The shortcut keys are sent only when the fake keys report an emoji panel; without one the
// command fails with a fixed message and sends nothing.
TEST_F(SettingsWindowCommandsTest, EmojiPanelKeysOnlyWhereThereIsAPanel) {
    EXPECT_EQ(reply("open_emoji_panel"), nullptr);
    EXPECT_TRUE(fake_.log.contains("keys.send_emoji_panel_shortcut"));
    // The log is emptied so the last check sees only the second call.
    fake_.log.clear();
    fake_.keys.set_emoji_panel(false);
    EXPECT_EQ(error("open_emoji_panel"), "This desktop has no emoji panel that Tavrinel can open.");
    EXPECT_FALSE(fake_.log.contains("keys.send_emoji_panel_shortcut"));
}

// The review link goes to the opener as given, and an opener failure still gives a null reply, so
// the command never reports it.
TEST_F(SettingsWindowCommandsTest, StoreRatingLinkGoesToTheOpenerAndItsFailureIsIgnored) {
    EXPECT_EQ(reply("open_store_rating"), nullptr);
    EXPECT_EQ(fake_.opener.opened(),
              std::vector<std::string>{"ms-windows-store://review/?ProductId=9PXQ4T7WKZ1M"});
    fake_.log.set_failure("opener.open_url", "no handler for the scheme");
    EXPECT_EQ(reply("open_store_rating"), nullptr);
}

}  // namespace
}  // namespace tavrinel::shell::commands
