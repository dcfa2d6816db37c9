// The real program on Xvfb with openbox, started hidden: the global shortcut pressed with
// xdotool shows the window, and pressed again hides it.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/eventually.h"
#include "support/x11_session.h"

namespace tavrinel::shell::window {
namespace {

using test::eventually;
using test::Peer;
using test::XSession;

class ShortcutX11Test : public testing::Test {
  protected:
    void SetUp() override {
        // The program and its peers run in a session of their own, with a home of their own.
        auto session = XSession::start({.window_manager = true, .private_home = true});
        ASSERT_TRUE(session.ok()) << session.error();
        session_ = std::move(session).value();
    }
    void TearDown() override {
        program_.reset();
        session_.reset();
    }

    // Output of xdotool; empty when it printed nothing.
    std::string xdotool(const std::vector<std::string>& args) {
        std::vector<std::string> argv{"xdotool"};
        argv.insert(argv.end(), args.begin(), args.end());
        const std::string output = session_->run(argv).output;
        return output.substr(0, output.find('\n'));
    }
    bool main_window_visible() {
        return !xdotool({"search", "--onlyvisible", "--name", "^Tavrinel$"}).empty();
    }

    std::unique_ptr<XSession> session_;
    std::optional<Peer> program_;
};

TEST_F(ShortcutX11Test, ShortcutShowsAndHidesTheWindow) {
    auto program = session_->start_peer({TAVRINEL_PROGRAM, "--autostart"});
    ASSERT_TRUE(program.ok()) << program.error();
    program_.emplace(std::move(program).value());
    // Started in the tray. The database is opened after the shortcut is registered.
    const auto data = session_->home()->data_home() / "com.marrowdyne.tavrinel";
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(data / "tavrinel.db"); }));
    EXPECT_FALSE(main_window_visible());

    xdotool({"key", "alt+shift+v"});
    EXPECT_TRUE(eventually([&] { return main_window_visible(); }));
    xdotool({"key", "alt+shift+v"});
    EXPECT_TRUE(eventually([&] { return !main_window_visible(); }));
}

}  // namespace
}  // namespace tavrinel::shell::window
