// Tests of the fake services that tests elsewhere script: clipboard, window, shortcuts, log.
// Checks the behaviour those tests depend on, not every setter; what the fake clipboard shares
// with the real one is checked by the clipboard contract (clipboard_contract.h).
#include "platform/fake/fake_platform.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>

namespace tavrinel::platform::fake {
namespace {

// Occupied and an injected failure are separate statuses. occupied is switched off before the
// failure is scripted, so the Failed read can only come from that failure, whose message becomes
// read.error.
TEST(FakeClipboard, OccupiedAndFailedAreTheirOwnOutcomes) {
    FakePlatform fake;
    fake.clipboard.set_content(FakeClipboardContent::of_text("x"));
    fake.clipboard.set_occupied(true);
    EXPECT_EQ(fake.clipboard.read_text().status, ClipboardReadStatus::Occupied);
    fake.clipboard.set_occupied(false);

    fake.log.set_failure("clipboard.read_text", "broken pipe");
    auto read = fake.clipboard.read_text();
    EXPECT_EQ(read.status, ClipboardReadStatus::Failed);
    EXPECT_EQ(read.error, "broken pipe");
}

TEST(FakeClipboard, WaitForChangeEndsWhenAnotherProgramCopies) {
    FakePlatform fake;
    auto seen = fake.clipboard.sequence_number();
    // The copy comes from another thread while the main thread waits. The wait returns the new
    // sequence number, which differs from seen.
    std::thread copier(
        [&] { fake.clipboard.set_content(FakeClipboardContent::of_text("copied")); });
    // The wait is long enough that only the copy can end it.
    auto now = fake.clipboard.wait_for_change(seen, std::chrono::hours(1));
    copier.join();
    EXPECT_NE(now, seen);
}

TEST(FakeWindow, CallsAreLoggedInOrderAndFailuresInjected) {
    FakePlatform fake;
    // Only the label "main" has a window; any other label gives null.
    Window* window = fake.app.window("main");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(fake.app.window("other"), nullptr);
    ASSERT_TRUE(window->set_size({420, 520}).ok());
    ASSERT_TRUE(window->show().ok());
    // The log keeps every call in order, including the hide that was made to fail and returned
    // "gone".
    fake.log.set_failure("window.hide", "gone");
    EXPECT_EQ(window->hide().error(), "gone");
    EXPECT_EQ(fake.log.entries(),
              (std::vector<std::string>{"window.set_size(420x520)", "window.show", "window.hide"}));
    // The hide failed, so the window still counts as visible.
    EXPECT_TRUE(fake.app.main_window()->state().visible);

    // After removal, the lookup by "main" returns null.
    fake.app.remove_main_window();
    EXPECT_EQ(fake.app.window("main"), nullptr);
}

TEST(FakeGlobalShortcuts, HeldElsewhereFailsAndPressReachesTheHandler) {
    FakePlatform fake;
    Hotkey taken{kModifierControl, "KeyK"};
    Hotkey mine{kModifierShift | kModifierAlt, "KeyV"};
    // A hotkey held elsewhere cannot be registered, whatever the handler.
    fake.shortcuts.hold_elsewhere(taken);
    EXPECT_FALSE(fake.shortcuts.register_hotkey(taken, nullptr).ok());

    std::vector<HotkeyState> seen;
    ASSERT_TRUE(fake.shortcuts
                    .register_hotkey(mine, [&](const Hotkey&, HotkeyState s) { seen.push_back(s); })
                    .ok());
    EXPECT_TRUE(fake.shortcuts.is_registered(mine));
    // press returns whether a registered handler received the state. The handler sees Pressed and
    // then Released, in order.
    EXPECT_TRUE(fake.shortcuts.press(mine, HotkeyState::Pressed));
    EXPECT_TRUE(fake.shortcuts.press(mine, HotkeyState::Released));
    // taken was never registered here, so no handler gets the press.
    EXPECT_FALSE(fake.shortcuts.press(taken));
    EXPECT_EQ(seen, (std::vector<HotkeyState>{HotkeyState::Pressed, HotkeyState::Released}));
    // The modifiers are written in the order shift, alt, followed by the key name.
    EXPECT_EQ(hotkey_text(mine), "shift+alt+KeyV");
}

TEST(FakeKeyInput, TypingStopsReportingWhenEventsAreRefused) {
    FakePlatform fake;
    // The count is of events accepted, not characters: "abc" gives 6.
    EXPECT_EQ(fake.keys.type_units(u"abc"), 6u);
    // With only 3 events accepted, "def" reports 3, and typed shows just "d" added after "abc".
    fake.keys.limit_accepted_events(3);
    EXPECT_EQ(fake.keys.type_units(u"def"), 3u);
    EXPECT_EQ(fake.keys.typed(), u"abcd");
}

// Each fill continues where the last one stopped: the first gives 0,1,2 and the next gives 3,4,5.
// Tests can therefore predict the bytes.
TEST(FakeRandom, FillsDeterministically) {
    FakePlatform fake;
    std::array<std::uint8_t, 3> first{}, second{};
    ASSERT_TRUE(fake.random.fill(first).ok());
    ASSERT_TRUE(fake.random.fill(second).ok());
    EXPECT_EQ(first, (std::array<std::uint8_t, 3>{0, 1, 2}));
    EXPECT_EQ(second, (std::array<std::uint8_t, 3>{3, 4, 5}));
}

}  // namespace
}  // namespace tavrinel::platform::fake
