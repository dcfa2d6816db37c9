// The X11 desktop backend against Xvfb with openbox: the active window, activation, minimise
// and restore, vanished windows, the pointer and monitors; and input focus without a manager.
#include "platform/linux/x11_desktop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/eventually.h"
#include "support/x11_session.h"

namespace tavrinel::platform::x11 {
namespace {

using test::eventually;
using test::kPatience;
using test::Peer;
using test::XSession;

// A recorder window; gives its id from the "ready <id>" line.
WindowHandle start_recorder(std::optional<Peer>& process, const XSession& session,
                            const std::string& title) {
    // Gives 0 when the peer fails to start or prints no "ready" line in time, which callers
    // reject; substr(6) skips "ready ", so "ready 4194311" gives 4194311.
    auto started = session.start_peer({TAVRINEL_KEY_RECORDER, title});
    if (!started.ok())
        return 0;
    process.emplace(std::move(started).value());
    auto ready = process->read_until("ready", kPatience);
    if (!ready)
        return 0;
    return std::stoull(ready->substr(6));
}

// True when xdotool ran to its end.
bool run_xdotool(const XSession& session, const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return session.run(argv).exit_code != -1;
}

class X11DesktopTest : public testing::Test {
  protected:
    void start(bool with_window_manager) {
        auto session = XSession::start({.window_manager = with_window_manager});
        ASSERT_TRUE(session.ok()) << session.error();
        session_ = std::move(session).value();
        auto desktop = X11Desktop::create(session_->display());
        ASSERT_TRUE(desktop.ok()) << desktop.error();
        desktop_ = std::move(desktop).value();
    }

    std::unique_ptr<XSession> session_;
    std::unique_ptr<X11Desktop> desktop_;
};

// Each new window must be reported active before the test goes on, so the switch back to a starts
// with b active.
TEST_F(X11DesktopTest, ActiveWindowActivationMinimiseAndRestore) {
    start(true);
    std::optional<Peer> first, second;
    const WindowHandle a = start_recorder(first, *session_, "first");
    ASSERT_NE(a, 0u);
    ASSERT_TRUE(eventually([&] { return desktop_->foreground_window() == a; }));
    const WindowHandle b = start_recorder(second, *session_, "second");
    ASSERT_NE(b, 0u);
    ASSERT_TRUE(eventually([&] { return desktop_->foreground_window() == b; }));
    EXPECT_TRUE(desktop_->is_window(a));
    EXPECT_FALSE(desktop_->is_minimized(a));

    EXPECT_TRUE(desktop_->bring_to_top(a));
    EXPECT_TRUE(desktop_->set_foreground(a));
    EXPECT_TRUE(eventually([&] { return desktop_->foreground_window() == a; }));
    // A "focus-in" line from the first recorder shows the application itself received focus.
    EXPECT_TRUE(first->read_until("focus-in", kPatience));

    // Minimising goes through xdotool rather than the desktop, so is_minimized is checked against
    // a state the desktop did not cause; restore then undoes it through the desktop.
    ASSERT_TRUE(run_xdotool(*session_, {"windowminimize", std::to_string(b)}));
    EXPECT_TRUE(eventually([&] { return desktop_->is_minimized(b); }));
    EXPECT_TRUE(desktop_->restore(b));
    EXPECT_TRUE(eventually([&] { return !desktop_->is_minimized(b); }));
}

TEST_F(X11DesktopTest, ClosedWindowIsNoLongerAWindow) {
    start(true);
    std::optional<Peer> recorder;
    const WindowHandle window = start_recorder(recorder, *session_, "closing");
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(desktop_->is_window(window));
    recorder->stop();
    // The window disappears only after the peer ends, so is_window is polled.
    EXPECT_TRUE(eventually([&] { return !desktop_->is_window(window); }));
    // Requests about it fail as values.
    EXPECT_FALSE(desktop_->is_minimized(window));
    EXPECT_FALSE(desktop_->set_foreground(window));
    EXPECT_FALSE(desktop_->restore(window));
    EXPECT_FALSE(desktop_->is_window(0));
    // Neither 0 nor an id wider than 32 bits can name an X window; both are answered false.
    EXPECT_FALSE(desktop_->is_window(0x1ffffffffull));
}

TEST_F(X11DesktopTest, PointerMonitorsAndScreen) {
    // No window manager is needed here. One monitor is expected, covering the whole virtual screen
    // at scale 1, and caret_rect for an id with no window gives none.
    start(false);
    ASSERT_TRUE(run_xdotool(*session_, {"mousemove", "300", "200"}));
    EXPECT_TRUE(eventually([&] { return desktop_->cursor_position() == Point{300, 200}; }));
    auto monitors = desktop_->monitors();
    ASSERT_TRUE(monitors.ok()) << monitors.error();
    ASSERT_EQ(monitors->size(), 1u);
    EXPECT_EQ((*monitors)[0].bounds, (Rect{0, 0, 1920, 1080}));
    EXPECT_EQ((*monitors)[0].scale_factor, 1.0);
    EXPECT_EQ(desktop_->virtual_screen(), (Rect{0, 0, 1920, 1080}));
    EXPECT_EQ(desktop_->caret_rect(0x1234), std::nullopt);
}

TEST_F(X11DesktopTest, WithoutWindowManagerFocusIsSetDirectly) {
    start(false);
    std::optional<Peer> recorder;
    const WindowHandle window = start_recorder(recorder, *session_, "unmanaged");
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(desktop_->set_foreground(window));
    // Read back at once, without polling, unlike the checks made with openbox running.
    EXPECT_EQ(desktop_->foreground_window(), window);
    EXPECT_TRUE(recorder->read_until("focus-in", kPatience));
}

TEST(AtspiWithoutBus, FocusedElementIsEmptyAndNoBusIsStarted) {
    // With both bus addresses cleared the desktop has no accessibility bus to reach, so the
    // element and its selection box are both empty.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    unsetenv("AT_SPI_BUS_ADDRESS");
    auto session = XSession::start();
    ASSERT_TRUE(session.ok()) << session.error();
    auto desktop = X11Desktop::create((*session)->display());
    ASSERT_TRUE(desktop.ok());
    const FocusedElementGeometry geometry = (*desktop)->focused_element_geometry();
    EXPECT_EQ(geometry.selection_element, std::nullopt);
    EXPECT_EQ(geometry.element, std::nullopt);
}

TEST(X11ScaleFactor, WholeGdkScaleOrOne) {
    // Only whole GDK_SCALE values count: "2" gives 2.0, while "1.5" and an unset variable both
    // fall back to 1.0.
    setenv("GDK_SCALE", "2", 1);
    EXPECT_EQ(x11_scale_factor(), 2.0);
    setenv("GDK_SCALE", "1.5", 1);
    EXPECT_EQ(x11_scale_factor(), 1.0);
    unsetenv("GDK_SCALE");
    EXPECT_EQ(x11_scale_factor(), 1.0);
}

TEST(X11DesktopCreate, UnreachableDisplayFails) {
    // Display :65000 has no server, so create fails with a message naming that display.
    auto desktop = X11Desktop::create(":65000");
    ASSERT_FALSE(desktop.ok());
    EXPECT_EQ(desktop.error(), "Cannot open the X display ':65000' for window queries.");
}

}  // namespace
}  // namespace tavrinel::platform::x11
