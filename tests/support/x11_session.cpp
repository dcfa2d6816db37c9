// Xvfb writes its display number to the -displayfd pipe once it accepts clients; openbox is
// ready once a probe window it has seen carries WM_STATE. Both are waited on, never timed.
#include "support/x11_session.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>

#include "support/eventually.h"

namespace tavrinel::test {
namespace {

// The display number Xvfb reports on `fd`, or "" when it ended or stayed silent.
std::string read_display_number(int fd) {
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd waiting{fd, POLLIN, 0};
        if (poll(&waiting, 1, 100) <= 0)
            continue;
        char c = 0;
        const ssize_t got = read(fd, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || c == '\n')
            break;
        number.push_back(c);
    }
    return number;
}

bool has_property(Display* display, Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, window, property, 0, 1, False, AnyPropertyType,
                                          &type, &format, &count, &after, &data) == Success &&
                       type != None;
    if (data != nullptr)
        XFree(data);
    return found;
}

// True once the window manager manages new windows: a probe window gets its WM_STATE. A window
// mapped while the manager is still starting can be missed, so a probe is mapped again each
// second until one is managed.
bool window_manager_manages(const std::string& display_name) {
    Display* display = XOpenDisplay(display_name.c_str());
    if (display == nullptr)
        return false;
    const Atom wm_state = XInternAtom(display, "WM_STATE", False);
    const bool managed = eventually([&] {
        const Window probe =
            XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
        XMapWindow(display, probe);
        XSync(display, False);
        const bool seen = eventually([&] { return has_property(display, probe, wm_state); },
                                     std::chrono::seconds(1));
        XDestroyWindow(display, probe);
        XSync(display, False);
        return seen;
    });
    XCloseDisplay(display);
    return managed;
}

}  // namespace

Result<std::unique_ptr<XSession>> XSession::start(XSessionOptions options) {
    // A server that goes away first must fail the test's writes to it, not end the test.
    signal(SIGPIPE, SIG_IGN);
    std::unique_ptr<XSession> session(new XSession(
        options.private_home ? std::optional<HomeFolders>(std::in_place) : std::nullopt));
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0)
        return fail("pipe: " + std::generic_category().message(errno));
    const std::string screen =
        std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
    auto server = Peer::start({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0",
                               screen, "-nolisten", "tcp", "-noreset"},
                              EnvironmentChanges{}, PeerOutput::kNone, ready[1]);
    close(ready[1]);
    if (!server.ok()) {
        close(ready[0]);
        return std::move(server).take_error();
    }
    session->server_.emplace(std::move(server).value());
    const std::string number = read_display_number(ready[0]);
    close(ready[0]);
    if (number.empty())
        return fail("Xvfb did not report a display.");
    session->display_ = ":" + number;

    EnvironmentChanges& environment = session->environment_;
    environment.set("DISPLAY", session->display_);
    environment.set("GDK_BACKEND", "x11");
    environment.set("NO_AT_BRIDGE", "1");
    environment.unset("WAYLAND_DISPLAY");
    environment.unset("DBUS_SESSION_BUS_ADDRESS");
    if (session->home_)
        environment.add(session->home_->environment());

    if (options.window_manager) {
        auto manager = session->start_peer({"openbox", "--sm-disable"}, PeerOutput::kNone);
        if (!manager.ok())
            return std::move(manager).take_error();
        session->window_manager_.emplace(std::move(manager).value());
        if (!window_manager_manages(session->display_))
            return fail("openbox did not start managing windows.");
    }
    return session;
}

XSession::~XSession() {
    window_manager_.reset();
    server_.reset();
}

ProgramRun XSession::run(const std::vector<std::string>& argv, const std::string& input) const {
    return run_program(argv, environment_, input);
}

Result<Peer> XSession::start_peer(const std::vector<std::string>& argv, PeerOutput output) const {
    return Peer::start(argv, environment_, output);
}

}  // namespace tavrinel::test
