// The real program on Xvfb with openbox, started hidden: the global shortcut pressed with
// xdotool shows the window, and pressed again hides it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/x11_desktop_session.h"

namespace tavrinel::shell::window {
namespace {

using testing_x11::ChildProcess;
using testing_x11::kPeerWait;
using testing_x11::XSession;

// Polls `condition` until it holds or the generous peer wait runs out.
bool eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + kPeerWait;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

class ShortcutX11Test : public testing::Test {
  protected:
    void SetUp() override {
        home_ = std::filesystem::path(testing::TempDir()) /
                ("tavrinel-shortcut-" + std::to_string(getpid()));
        std::filesystem::remove_all(home_);
        for (const char* sub : {"data", "config", "cache", "run"}) {
            std::filesystem::create_directories(home_ / sub);
        }
        std::filesystem::permissions(home_ / "run", std::filesystem::perms::owner_all);
        // The program and its peers inherit a session of their own.
        setenv("HOME", home_.c_str(), 1);
        setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home_ / "cache").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (home_ / "run").c_str(), 1);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        unsetenv("WAYLAND_DISPLAY");
        session_ = XSession::start(true);
        ASSERT_TRUE(session_);
    }
    void TearDown() override {
        program_.reset();
        session_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }

    // Output of xdotool; empty when it printed nothing.
    std::string xdotool(const std::vector<std::string>& args) {
        std::vector<std::string> argv{"xdotool"};
        argv.insert(argv.end(), args.begin(), args.end());
        auto process = ChildProcess::spawn(argv, session_->display());
        if (!process)
            return {};
        return process->read_line(kPeerWait).value_or("");
    }
    bool main_window_visible() {
        return !xdotool({"search", "--onlyvisible", "--name", "^Tavrinel$"}).empty();
    }

    std::filesystem::path home_;
    std::optional<XSession> session_;
    std::optional<ChildProcess> program_;
};

TEST_F(ShortcutX11Test, ShortcutShowsAndHidesTheWindow) {
    program_ = ChildProcess::spawn({TAVRINEL_PROGRAM, "--autostart"}, session_->display());
    ASSERT_TRUE(program_);
    // Started in the tray. The database is opened after the shortcut is registered.
    const auto data = home_ / "data" / "com.marrowdyne.tavrinel";
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(data / "tavrinel.db"); }));
    EXPECT_FALSE(main_window_visible());

    xdotool({"key", "alt+shift+v"});
    EXPECT_TRUE(eventually([&] { return main_window_visible(); }));
    xdotool({"key", "alt+shift+v"});
    EXPECT_TRUE(eventually([&] { return !main_window_visible(); }));
}

}  // namespace
}  // namespace tavrinel::shell::window
