// The focused element through a real accessibility bus: a private session bus (which starts
// the accessibility bus on demand) beside Xvfb with openbox, and a GTK text field as the
// application. The desktop connects when it is made, before anything is asked, and still finds
// the field's caret while a keyboard grab (a global shortcut's) leaves no window active. The
// default main context runs on a thread, as the desktop host's main loop runs it.
#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/x11_desktop.h"
#include "support/eventually.h"
#include "support/program.h"
#include "support/x11_session.h"

#include <X11/Xlib.h>
#undef Status

namespace tavrinel::platform::x11 {
namespace {

using test::eventually;
using test::kPatience;
using test::Peer;
using test::XSession;

// The quoted or numbered values of a gdbus reply, in order.
std::vector<std::string> reply_values(const std::string& reply, const std::regex& value) {
    std::vector<std::string> values;
    for (auto it = std::sregex_iterator(reply.begin(), reply.end(), value);
         it != std::sregex_iterator(); ++it) {
        values.push_back((*it)[1]);
    }
    return values;
}

class AtspiBusTest : public testing::Test {
  protected:
    void SetUp() override {
        auto session = XSession::start({.window_manager = true});
        ASSERT_TRUE(session.ok()) << session.error();
        session_ = std::move(session).value();
        auto bus =
            session_->start_peer({"dbus-daemon", "--session", "--nofork", "--print-address"});
        ASSERT_TRUE(bus.ok()) << bus.error();
        bus_.emplace(std::move(bus).value());
        auto address = bus_->read_line(kPatience);
        ASSERT_TRUE(address && !address->empty());
        address_ = *address;
        // This process asks the bus too.
        setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
        environment_ = session_->environment();
        environment_.set("DBUS_SESSION_BUS_ADDRESS", address_);
        environment_.unset("NO_AT_BRIDGE");
        loop_ = g_main_loop_new(nullptr, FALSE);
        loop_thread_ = std::thread([this] { g_main_loop_run(loop_); });
    }
    void TearDown() override {
        desktop_.reset();
        g_main_loop_quit(loop_);
        loop_thread_.join();
        g_main_loop_unref(loop_);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    std::string gdbus(const std::vector<std::string>& args) {
        std::vector<std::string> argv{"gdbus", "call"};
        argv.insert(argv.end(), args.begin(), args.end());
        return test::run_program(argv, environment_).output;
    }

    // Process ids of the clients of the accessibility bus.
    std::vector<pid_t> accessibility_bus_clients() {
        const std::vector<std::string> address =
            reply_values(gdbus({"--session", "--dest", "org.a11y.Bus", "--object-path",
                                "/org/a11y/bus", "--method", "org.a11y.Bus.GetAddress"}),
                         std::regex("'([^']*)'"));
        if (address.empty())
            return {};
        const std::vector<std::string> base = {"--address",     address[0],
                                               "--dest",        "org.freedesktop.DBus",
                                               "--object-path", "/org/freedesktop/DBus",
                                               "--method"};
        std::vector<std::string> list = base;
        list.push_back("org.freedesktop.DBus.ListNames");
        std::vector<pid_t> pids;
        for (const std::string& name : reply_values(gdbus(list), std::regex("'(:[^']*)'"))) {
            std::vector<std::string> ask = base;
            ask.push_back("org.freedesktop.DBus.GetConnectionUnixProcessID");
            ask.push_back(name);
            for (const std::string& pid : reply_values(gdbus(ask), std::regex("uint32 (\\d+)")))
                pids.push_back(static_cast<pid_t>(std::stol(pid)));
        }
        return pids;
    }

    std::unique_ptr<XSession> session_;
    std::optional<Peer> bus_;
    std::string address_;
    test::EnvironmentChanges environment_;
    std::unique_ptr<X11Desktop> desktop_;
    GMainLoop* loop_ = nullptr;
    std::thread loop_thread_;
};

TEST_F(AtspiBusTest, ConnectsAtStartAndAnswersTheCaretOfAGtkField) {
    auto desktop = X11Desktop::create(session_->display());
    ASSERT_TRUE(desktop.ok()) << desktop.error();
    desktop_ = std::move(desktop).value();
    // Connected before the first lookup is asked for.
    EXPECT_TRUE(eventually([&] {
        const std::vector<pid_t> clients = accessibility_bus_clients();
        return std::find(clients.begin(), clients.end(), getpid()) != clients.end();
    }));

    auto field = Peer::start({TAVRINEL_GTK_TEXT_FIELD, "caret-field"}, environment_);
    ASSERT_TRUE(field.ok()) << field.error();
    auto ready = field->read_until("ready", kPatience);
    ASSERT_TRUE(ready);
    const WindowHandle window = std::stoull(ready->substr(6));
    ASSERT_TRUE(eventually([&] { return desktop_->foreground_window() == window; }));
    const std::string geometry =
        test::run_program({"xdotool", "getwindowgeometry", std::to_string(window)}, environment_)
            .output;
    std::smatch found;
    ASSERT_TRUE(std::regex_search(
        geometry, found, std::regex("Position: (-?\\d+),(-?\\d+)[^]*Geometry: (\\d+)x(\\d+)")))
        << geometry;
    const Rect bounds{std::stoi(found[1]), std::stoi(found[2]),
                      std::stoi(found[1]) + std::stoi(found[3]),
                      std::stoi(found[2]) + std::stoi(found[4])};

    // The field's caret box, inside its window; the same while a grab holds the keyboard.
    const auto expect_caret_inside = [&](const char* when) {
        std::optional<Rect> caret;
        EXPECT_TRUE(eventually([&] {
            caret = desktop_->focused_element_geometry().selection_element;
            return caret.has_value();
        })) << when;
        ASSERT_TRUE(caret) << when;
        EXPECT_GE(caret->left, bounds.left) << when;
        EXPECT_GE(caret->top, bounds.top) << when;
        EXPECT_LE(caret->right, bounds.right) << when;
        EXPECT_LE(caret->bottom, bounds.bottom) << when;
        EXPECT_GT(caret->height(), 0) << when;
    };
    expect_caret_inside("focused");

    Display* grabber = XOpenDisplay(session_->display().c_str());
    ASSERT_NE(grabber, nullptr);
    ASSERT_EQ(XGrabKeyboard(grabber, DefaultRootWindow(grabber), False, GrabModeAsync,
                            GrabModeAsync, CurrentTime),
              GrabSuccess);
    XSync(grabber, False);
    expect_caret_inside("grabbed");
    XCloseDisplay(grabber);
}

}  // namespace
}  // namespace tavrinel::platform::x11
