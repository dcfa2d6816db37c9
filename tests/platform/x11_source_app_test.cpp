// The X11 foreground-application lookup on our own Xvfb: the test plays the window manager by
// setting _NET_ACTIVE_WINDOW on windows it made, with _NET_WM_PID, WM_CLASS and _NET_WM_ICON.
// gtest comes first: Xlib's None and Status macros would break its templates.
#include <gtest/gtest.h>

#include "platform/linux/x11_source_app.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <filesystem>

#include "support/x11_session.h"

namespace tavrinel::platform::x11 {
namespace {

// One icon entry of _NET_WM_ICON with every pixel set to `argb`.
void add_icon(std::vector<unsigned long>& items, unsigned long w, unsigned long h,
              unsigned long argb) {
    // The _NET_WM_ICON layout is width, height, then width times height ARGB values, one per long.
    // A 16 by 16 entry therefore adds 2 + 256 = 258 items.
    items.push_back(w);
    items.push_back(h);
    items.insert(items.end(), w * h, argb);
}

// The chosen entry is the one whose larger side lies closest to 32. Its pixels are checked as RGBA
// bytes, four per pixel.
TEST(X11WindowIconTest, PicksTheEntryNearest32Pixels) {
    struct Case {
        std::vector<std::pair<unsigned long, unsigned long>> sizes;
        uint32_t expected_width;
    };
    // Tracing two cases: for 24 and 40 both are 8 away from 32, so the tie goes to 40. For 64x16
    // the larger side 64 is 32 away, while 20 is only 12 away, so 20 wins.
    const Case cases[] = {
        {{{16, 16}, {32, 32}, {48, 48}}, 32},
        {{{16, 16}, {30, 30}, {48, 48}}, 30},
        {{{24, 24}, {40, 40}}, 40},  // a tie goes to the larger icon
        {{{128, 128}}, 128},
        {{{64, 16}, {20, 20}}, 20},  // the larger side counts
    };
    for (const Case& c : cases) {
        std::vector<unsigned long> items;
        for (auto [w, h] : c.sizes)
            add_icon(items, w, h, 0x80112233);
        auto icon = pick_window_icon(items);
        ASSERT_TRUE(icon.has_value());
        EXPECT_EQ(icon->width, c.expected_width);
        EXPECT_EQ(icon->pixels.size(), size_t{icon->width} * icon->height * 4);
        // 0x80112233 is alpha 0x80 with red 0x11, green 0x22 and blue 0x33, so the alpha byte
        // moves from the front to the end.
        EXPECT_EQ(icon->pixels[0], 0x11);  // ARGB becomes RGBA
        EXPECT_EQ(icon->pixels[1], 0x22);
        EXPECT_EQ(icon->pixels[2], 0x33);
        EXPECT_EQ(icon->pixels[3], 0x80);
    }
}

TEST(X11WindowIconTest, MalformedEntriesGiveNoIconOrStopTheScan) {
    EXPECT_FALSE(pick_window_icon({}).has_value());
    // The header names 32 * 32 = 1024 pixels, but only three values follow.
    EXPECT_FALSE(pick_window_icon({32, 32, 1, 2, 3}).has_value());  // fewer pixels than named
    EXPECT_FALSE(pick_window_icon({0, 5}).has_value());
    std::vector<unsigned long> items;
    add_icon(items, 8, 8, 0xff000000);
    // The complete 8x8 entry takes 66 items. A header for 32x32 with a single pixel follows it,
    // and the expected width of 8 shows that the earlier entry is still used.
    items.insert(items.end(), {32, 32, 7});  // a cut-off second entry is ignored
    auto icon = pick_window_icon(items);
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(icon->width, 8u);
}

class X11SourceAppTest : public ::testing::Test {
  protected:
    // The session has no window manager, so display_, the test's own connection, sets the root and
    // window properties itself. source_ opens the same server by name.
    void SetUp() override {
        auto session = test::XSession::start();
        ASSERT_TRUE(session.ok()) << session.error();
        session_ = std::move(session).value();
        display_ = XOpenDisplay(session_->display().c_str());
        ASSERT_NE(display_, nullptr);
        auto source = X11SourceApp::create(session_->display());
        ASSERT_TRUE(source.ok()) << source.error();
        source_ = std::move(source).value();
    }
    // Only the test's own connection is closed here. session_ and its server go when the fixture
    // is destroyed.
    void TearDown() override {
        if (display_ != nullptr)
            XCloseDisplay(display_);
    }

    Window make_window() {
        return XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 10, 10, 0, 0, 0);
    }
    // Format-32 properties are passed to Xlib as an array of longs, which is why the values are
    // unsigned long.
    void set_cardinals(Window window, const char* name, Atom type,
                       std::vector<unsigned long> values) {
        XChangeProperty(display_, window, XInternAtom(display_, name, False), type, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(values.data()),
                        static_cast<int>(values.size()));
    }
    // XSync makes the server apply the property before returning, so the separate connection of
    // source_ sees the new active window at its next lookup.
    void activate(Window window) {
        set_cardinals(DefaultRootWindow(display_), "_NET_ACTIVE_WINDOW", XA_WINDOW, {window});
        XSync(display_, False);
    }

    std::unique_ptr<test::XSession> session_;
    Display* display_ = nullptr;
    std::unique_ptr<X11SourceApp> source_;
};

// A fresh server has no _NET_ACTIVE_WINDOW property on the root.
TEST_F(X11SourceAppTest, NoActiveWindowGivesNothing) {
    ForegroundApp app = source_->foreground_app();
    EXPECT_FALSE(app.executable_path.has_value());
    EXPECT_FALSE(app.display_name.has_value());
    EXPECT_FALSE(app.icon.has_value());
}

TEST_F(X11SourceAppTest, ProcessOfTheActiveWindowGivesPathNameAndIcon) {
    Window window = make_window();
    // The pid is this test process's own, so the expected path is whatever /proc/self/exe links
    // to.
    set_cardinals(window, "_NET_WM_PID", XA_CARDINAL, {static_cast<unsigned long>(getpid())});
    std::vector<unsigned long> icon;
    add_icon(icon, 16, 16, 0xff0000ff);
    // The 32 pixel entry is the one expected. 0xff00ff00 turns into RGBA bytes 00 ff 00 ff, hence
    // byte 1 is 0xff.
    add_icon(icon, 32, 32, 0xff00ff00);
    set_cardinals(window, "_NET_WM_ICON", XA_CARDINAL, icon);
    activate(window);

    ForegroundApp app = source_->foreground_app();
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(app.executable_path, self);
    EXPECT_EQ(app.display_name, std::filesystem::path(self).filename().string());
    ASSERT_TRUE(app.icon.has_value());
    EXPECT_EQ(app.icon->width, 32u);
    EXPECT_EQ(app.icon->height, 32u);
    EXPECT_EQ(app.icon->pixels[1], 0xff);  // green
}

// The window has no _NET_WM_PID. The expected name is the class part of WM_CLASS, "PeerApp", not
// the instance part "peer".
TEST_F(X11SourceAppTest, WindowWithoutProcessFallsBackToItsClass) {
    Window window = make_window();
    XClassHint hint{const_cast<char*>("peer"), const_cast<char*>("PeerApp")};
    XSetClassHint(display_, window, &hint);
    activate(window);
    ForegroundApp app = source_->foreground_app();
    EXPECT_FALSE(app.executable_path.has_value());
    EXPECT_EQ(app.display_name, "PeerApp");
    EXPECT_FALSE(app.icon.has_value());
}

TEST_F(X11SourceAppTest, VanishedWindowOrUnknownProcessGivesNothing) {
    Window window = make_window();
    // A pid that names no running process gives no name either.
    set_cardinals(window, "_NET_WM_PID", XA_CARDINAL, {0x7ffffff0});
    activate(window);
    EXPECT_FALSE(source_->foreground_app().display_name.has_value());
    // The root still names the destroyed window after the sync, so the next lookup asks about a
    // window the server no longer has.
    XDestroyWindow(display_, window);
    XSync(display_, False);
    ForegroundApp app = source_->foreground_app();  // BadWindow must not end the process
    EXPECT_FALSE(app.executable_path.has_value());
    EXPECT_FALSE(app.icon.has_value());
}

}  // namespace
}  // namespace tavrinel::platform::x11
