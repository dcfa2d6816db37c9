// The global shortcut on the fake facility: canonical registration, new before old, the
// unchanged case, failures that keep the old key, and what a press toggles.
#include "shell/window/global_shortcut.h"

#include <gtest/gtest.h>

#include "shell/window/window_modes.h"
#include "shell/window_test_fixture.h"

namespace tavrinel::shell::window {
namespace {

// Modifiers are bit flags combined with `|`. The key is named by its physical code, `"KeyV"`.
const platform::Hotkey kAltShiftV{platform::kModifierShift | platform::kModifierAlt, "KeyV"};
const platform::Hotkey kCtrlShiftK{platform::kModifierShift | platform::kModifierControl, "KeyK"};

class ShortcutTest : public WindowTest {
  protected:
    // Reads the shortcut text kept in the runtime state through its lock guard. It is `nullopt`
    // when nothing is recorded.
    std::optional<std::string> recorded() { return **runtime_->registered_shortcut.lock(); }
    // Keeps only the shortcut facility's register and unregister log entries, in order.
    // `rfind(prefix, 0) == 0` is a starts-with test.
    std::vector<std::string> facility_calls() {
        std::vector<std::string> calls;
        for (const auto& e : fake_.log.entries()) {
            if (e.rfind("shortcuts.register", 0) == 0 || e.rfind("shortcuts.unregister", 0) == 0) {
                calls.push_back(e);
            }
        }
        return calls;
    }
    // Registers Alt+Shift+V and then clears the log, so later checks see only the calls made by
    // the test itself.
    void register_default() {
        auto first = register_global_shortcut(platform_, "Alt+Shift+V");
        ASSERT_TRUE(first.ok()) << first.error();
        fake_.log.clear();
    }
};

// Surrounding spaces are trimmed, and the text is canonicalised to lower-case modifiers ordered
// shift then alt, plus the key code. "Alt+Shift+V" becomes "shift+alt+KeyV".
TEST_F(ShortcutTest, RegistersTheCanonicalShortcut) {
    auto registered = register_global_shortcut(platform_, "  Alt+Shift+V ");
    ASSERT_TRUE(registered.ok()) << registered.error();
    EXPECT_EQ(*registered, "shift+alt+KeyV");
    EXPECT_EQ(recorded(), "shift+alt+KeyV");
    EXPECT_EQ(fake_.shortcuts.registered(), std::vector<platform::Hotkey>{kAltShiftV});
}

// The new key is registered before the old one is released. A failed registration therefore never
// leaves the program without a shortcut.
TEST_F(ShortcutTest, NewShortcutIsRegisteredBeforeTheOldIsReleased) {
    register_default();
    auto changed = register_global_shortcut(platform_, "ctrl + shift + k");
    ASSERT_TRUE(changed.ok()) << changed.error();
    // Spaces around `+` are dropped, "ctrl" becomes "control", and "k" becomes "KeyK".
    EXPECT_EQ(*changed, "shift+control+KeyK");
    EXPECT_EQ(facility_calls(), (std::vector<std::string>{"shortcuts.register(shift+control+KeyK)",
                                                          "shortcuts.unregister(shift+alt+KeyV)"}));
    EXPECT_EQ(fake_.shortcuts.registered(), std::vector<platform::Hotkey>{kCtrlShiftK});
    EXPECT_EQ(recorded(), "shift+control+KeyK");
}

// Both texts canonicalise to the same shortcut, so the facility is not called at all.
TEST_F(ShortcutTest, SameShortcutInOtherLetterCaseRegistersNothing) {
    register_default();
    auto again = register_global_shortcut(platform_, "shift+alt+keyv");
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_TRUE(facility_calls().empty());
    EXPECT_EQ(fake_.shortcuts.registered(), std::vector<platform::Hotkey>{kAltShiftV});
}

// A key taken by another program yields this message. The old key stays registered and recorded.
TEST_F(ShortcutTest, ShortcutHeldElsewhereFailsAndKeepsTheOld) {
    register_default();
    fake_.shortcuts.hold_elsewhere(kCtrlShiftK);
    auto changed = register_global_shortcut(platform_, "Ctrl+Shift+K");
    ASSERT_FALSE(changed.ok());
    EXPECT_EQ(changed.error(),
              "The key combination shift+control+KeyK is already taken by another program.");
    EXPECT_EQ(fake_.shortcuts.registered(), std::vector<platform::Hotkey>{kAltShiftV});
    EXPECT_EQ(recorded(), "shift+alt+KeyV");
}

// The new key is already registered when the release fails, so both are held. The record still
// names the old key.
TEST_F(ShortcutTest, FailedReleaseKeepsBothKeysAndTheOldRecord) {
    register_default();
    fake_.log.set_failure("shortcuts.unregister", "release refused");
    auto changed = register_global_shortcut(platform_, "Ctrl+Shift+K");
    ASSERT_FALSE(changed.ok());
    EXPECT_EQ(changed.error(), "release refused");
    EXPECT_EQ(fake_.shortcuts.registered().size(), 2u);
    EXPECT_EQ(recorded(), "shift+alt+KeyV");
}

// Restoring a given text re-registers it and records it. Restoring `nullopt` releases the recorded
// key and clears the record. A second `nullopt` with nothing recorded still succeeds.
TEST_F(ShortcutTest, RestoringGoesBackToTheEarlierRegistration) {
    register_default();
    ASSERT_EQ(*registered_global_shortcut(platform_), "shift+alt+KeyV");
    ASSERT_TRUE(register_global_shortcut(platform_, "Ctrl+Shift+K").ok());
    ASSERT_TRUE(restore_global_shortcut(platform_, std::string("shift+alt+KeyV")).ok());
    EXPECT_EQ(fake_.shortcuts.registered(), std::vector<platform::Hotkey>{kAltShiftV});
    EXPECT_EQ(recorded(), "shift+alt+KeyV");

    // Back to none: the recorded key is released and nothing is recorded.
    ASSERT_TRUE(restore_global_shortcut(platform_, std::nullopt).ok());
    EXPECT_TRUE(fake_.shortcuts.registered().empty());
    EXPECT_EQ(recorded(), std::nullopt);
    EXPECT_EQ(*registered_global_shortcut(platform_), std::nullopt);
    ASSERT_TRUE(restore_global_shortcut(platform_, std::nullopt).ok());
}

// Blank text and a shortcut with no non-modifier key are rejected during parsing. Neither reaches
// the facility or changes the record.
TEST_F(ShortcutTest, InvalidShortcutsAreRejectedBeforeTheFacility) {
    auto empty = register_global_shortcut(platform_, "   ");
    ASSERT_FALSE(empty.ok());
    EXPECT_EQ(empty.error(), "Shortcut cannot be empty.");
    auto invalid = register_global_shortcut(platform_, "Alt+Shift");
    ASSERT_FALSE(invalid.ok());
    EXPECT_EQ(invalid.error().rfind("Invalid shortcut 'Alt+Shift': ", 0), 0u) << invalid.error();
    EXPECT_TRUE(facility_calls().empty());
    EXPECT_EQ(recorded(), std::nullopt);
}

// A `Released` event is ignored. Each press toggles the quick layout: hidden becomes shown on top
// with a frame, and shown becomes hidden.
TEST_F(ShortcutTest, PressTogglesQuickWindowAndReleaseDoesNothing) {
    register_default();
    ASSERT_TRUE(fake_.shortcuts.press(kAltShiftV, platform::HotkeyState::Released));
    EXPECT_FALSE(window_state().visible);

    ASSERT_TRUE(fake_.shortcuts.press(kAltShiftV));
    EXPECT_TRUE(window_state().visible);
    EXPECT_TRUE(window_state().always_on_top);
    EXPECT_TRUE(window_state().decorations);

    ASSERT_TRUE(fake_.shortcuts.press(kAltShiftV));
    EXPECT_FALSE(window_state().visible);

    // A minimised window is shown again instead of hidden.
    ASSERT_TRUE(fake_.shortcuts.press(kAltShiftV));
    auto state = window_state();
    state.minimized = true;
    set_window_state(state);
    ASSERT_TRUE(fake_.shortcuts.press(kAltShiftV));
    EXPECT_TRUE(window_state().visible);
    EXPECT_FALSE(window_state().minimized);
}

// With compact mode on in the settings, a press shows the frameless popup off the taskbar instead
// of the quick layout.
TEST_F(ShortcutTest, PressInCompactModeTogglesTheCompactPopup) {
    auto s = live_settings();
    s.compact_mode_enabled = true;
    set_live_settings(s);
    register_default();
    ASSERT_TRUE(fake_.shortcuts.press(kAltShiftV));
    EXPECT_TRUE(window_state().visible);
    EXPECT_FALSE(window_state().decorations);
    EXPECT_TRUE(window_state().skip_taskbar);
}

// The press is still handled. The toggle's error is written to standard error with this prefix.
TEST_F(ShortcutTest, ToggleFailureIsWrittenToStandardError) {
    register_default();
    fake_.app.remove_main_window();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(fake_.shortcuts.press(kAltShiftV));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Failed to toggle Tavrinel with shortcut: Main window is not available.\n");
}

}  // namespace
}  // namespace tavrinel::shell::window
