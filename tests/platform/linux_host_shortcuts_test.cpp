// Global shortcuts under a private Xvfb, pressed by xdotool: presses and releases arrive on the
// main thread, Num Lock and Caps Lock do not hide them, and a combination held elsewhere fails.
#include "platform/linux/x11_global_shortcuts.h"

#include <gtest/gtest.h>

#include <mutex>

#include "main_queue.h"
#include "support/x11_session_environment.h"

namespace tavrinel::platform::linux_host {
namespace {

// Registers hotkeys on an X11GlobalShortcuts that posts to a MainQueue, presses keys with xdotool
// in one shared session with a private home, and then pumps the queue until the recorder handler
// appends a Press. A handler runs only when main_.run_one executes posted work, so every check of
// presses_ goes through next(), and nothing is recorded until the queue is driven. The keysym test
// checks the code-to-keysym mapping without pressing any keys.
const auto* const kSession = test::XSessionEnvironment::add({.private_home = true});

// One recorded handler call: which hotkey fired and whether it went down or up.
struct Press {
    Hotkey hotkey;
    HotkeyState state;
};

using test::MainQueue;

class ShortcutsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // If creation fails, the failed ASSERT in SetUp ends the test before its body uses
        // shortcuts_.
        auto created = X11GlobalShortcuts::create(main_.poster());
        ASSERT_TRUE(created.ok()) << created.error();
        shortcuts_ = std::move(*created);
    }

    HotkeyHandler recorder() {
        // Each call appends in arrival order, so tests can read presses and releases from presses_
        // in sequence.
        return [this](const Hotkey& hotkey, HotkeyState state) {
            presses_.push_back({hotkey, state});
        };
    }

    void press(const std::string& keys) {
        // xdotool key both presses and releases, so each call yields a Pressed event and then a
        // Released event for a grabbed combination.
        ASSERT_EQ(kSession->session().run({"xdotool", "key", keys}).exit_code, 0);
    }

    // Runs the next handler and returns what it recorded.
    Press next() {
        // Queued work may run without recording anything, so run_one is repeated until presses_
        // grows by one entry.
        const size_t before = presses_.size();
        while (presses_.size() == before)
            main_.run_one();
        return presses_.back();
    }

    MainQueue main_;
    std::unique_ptr<X11GlobalShortcuts> shortcuts_;
    std::vector<Press> presses_;
};

TEST_F(ShortcutsTest, GrabbedShortcutFiresWhenPressed) {
    const Hotkey hotkey{kModifierAlt | kModifierShift, "KeyV"};
    ASSERT_TRUE(shortcuts_->register_hotkey(hotkey, recorder()).ok());
    EXPECT_TRUE(shortcuts_->is_registered(hotkey));
    press("alt+shift+v");
    const Press down = next();
    EXPECT_EQ(down.hotkey, hotkey);
    EXPECT_EQ(down.state, HotkeyState::Pressed);
    // The release comes as a separate handler call after the press.
    EXPECT_EQ(next().state, HotkeyState::Released);
    ASSERT_TRUE(shortcuts_->unregister_hotkey(hotkey).ok());
    EXPECT_FALSE(shortcuts_->is_registered(hotkey));
}

TEST_F(ShortcutsTest, LockKeysDoNotHideThePress) {
    const Hotkey hotkey{kModifierControl | kModifierAlt, "Digit5"};
    ASSERT_TRUE(shortcuts_->register_hotkey(hotkey, recorder()).ok());
    // Num Lock is switched on around one press and then off again; Caps Lock follows the same
    // pattern, so the grab must match with either lock state set.
    press("Num_Lock");
    press("ctrl+alt+5");
    EXPECT_EQ(next().state, HotkeyState::Pressed);
    EXPECT_EQ(next().state, HotkeyState::Released);
    press("Num_Lock");
    press("Caps_Lock");
    press("ctrl+alt+5");
    EXPECT_EQ(next().state, HotkeyState::Pressed);
    EXPECT_EQ(next().state, HotkeyState::Released);
    press("Caps_Lock");
    ASSERT_TRUE(shortcuts_->unregister_hotkey(hotkey).ok());
}

TEST_F(ShortcutsTest, UnregisteredShortcutNoLongerFires) {
    const Hotkey old_key{kModifierControl | kModifierShift, "F8"};
    const Hotkey new_key{kModifierControl | kModifierShift, "F9"};
    ASSERT_TRUE(shortcuts_->register_hotkey(old_key, recorder()).ok());
    ASSERT_TRUE(shortcuts_->unregister_hotkey(old_key).ok());
    ASSERT_TRUE(shortcuts_->register_hotkey(new_key, recorder()).ok());
    // Events arrive in order: had the old grab survived, its press would come first.
    press("ctrl+shift+F8");
    press("ctrl+shift+F9");
    // A single next() is enough because a press of the unregistered F8 combination would have been
    // recorded first.
    EXPECT_EQ(next().hotkey, new_key);
    ASSERT_TRUE(shortcuts_->unregister_hotkey(new_key).ok());
    // Unregistering a hotkey that is no longer registered is reported as a failure.
    EXPECT_FALSE(shortcuts_->unregister_hotkey(new_key).ok());
}

TEST_F(ShortcutsTest, CombinationHeldByAnotherClientFails) {
    const Hotkey hotkey{kModifierSuper | kModifierAlt, "KeyK"};
    // A second instance on the same queue acts as the other client that already holds the
    // combination.
    auto other = X11GlobalShortcuts::create(main_.poster());
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE((*other)->register_hotkey(hotkey, recorder()).ok());
    const Status taken = shortcuts_->register_hotkey(hotkey, recorder());
    ASSERT_FALSE(taken.ok());
    // The message lists Alt before Super, whatever order the modifiers were combined in.
    EXPECT_EQ(taken.error(),
              "The shortcut Alt+Super+KeyK is already registered by another application.");
    EXPECT_FALSE(shortcuts_->is_registered(hotkey));
    // An unknown key code is refused at registration.
    EXPECT_FALSE(shortcuts_->register_hotkey({kModifierAlt, "NoSuchKey"}, recorder()).ok());
}

TEST(KeysymTest, CodesMapToKeysyms) {
    EXPECT_EQ(keysym_for_code("KeyA"), 0x61u);
    EXPECT_EQ(keysym_for_code("KeyZ"), 0x7au);
    EXPECT_EQ(keysym_for_code("Digit0"), 0x30u);
    // F1 to F24 map to consecutive keysyms, so F24 is F1 plus 23 and F25 is out of range. Letter
    // codes must use an upper-case letter after "Key".
    EXPECT_EQ(keysym_for_code("F1"), 0xffbeu);
    EXPECT_EQ(keysym_for_code("F24"), 0xffbeu + 23);
    EXPECT_EQ(keysym_for_code("Space"), 0x20u);
    EXPECT_FALSE(keysym_for_code("F25").has_value());
    EXPECT_FALSE(keysym_for_code("Keya").has_value());
    EXPECT_FALSE(keysym_for_code("").has_value());
}

}  // namespace
}  // namespace tavrinel::platform::linux_host
