// Starting and ending the test X server, window manager and peers. Display numbers start
// from a value derived from the process id so parallel tests rarely try the same one.
#include "platform/x11_desktop_session.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

// Runs the test X server, an optional window manager and other child processes through
// posix_spawnp, each with this process's environment but its own DISPLAY. XSession::start tries
// display numbers in turn until an Xvfb reports it accepts clients, then starts openbox and waits
// until it manages a probe window. ChildProcess keeps a pipe to its child's standard output and
// buffers partial reads so lines come out whole. Both types own their processes: destruction or
// move assignment sends SIGTERM and reaps, and a moved-from object holds -1 so it ends nothing.
extern char** environ;

namespace tavrinel::testing_x11 {
namespace {

// Copies every environment entry except DISPLAY, then adds DISPLAY only when a name is given, so
// an empty name leaves the child with no DISPLAY.
std::vector<std::string> environment_with_display(const std::string& display) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, "DISPLAY=", 8) != 0)
            env.emplace_back(*entry);
    }
    if (!display.empty())
        env.push_back("DISPLAY=" + display);
    return env;
}

// The pointers point into `texts`, which must outlive the result and keep its size; the trailing
// null ends the array as posix_spawnp requires.
std::vector<char*> c_strings(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (std::string& text : texts)
        out.push_back(text.data());
    out.push_back(nullptr);
    return out;
}

// Spawns argv with stdout on `out_fd` (or /dev/null when -1); -1 on failure.
pid_t spawn_with_output(std::vector<std::string> argv, const std::string& display, int out_fd,
                        int keep_fd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out_fd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    (void)keep_fd;
    std::vector<std::string> env = environment_with_display(display);
    std::vector<char*> c_argv = c_strings(argv);
    std::vector<char*> c_env = c_strings(env);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, c_argv[0], &actions, nullptr, c_argv.data(), c_env.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Pids of zero or less are skipped, so moved-from objects end nothing; waitpid is retried after
// EINTR so an interrupted wait does not leave the child unreaped.
void terminate_and_reap(pid_t pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// Reads at most one unit of the property, since only its presence matters; an absent property
// comes back with type None.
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

// True once the window manager manages new windows: a probe window gets its WM_STATE.
// A window mapped while the manager is still starting can be missed, so probes repeat.
bool wait_for_window_manager(const std::string& display_name) {
    const auto deadline = std::chrono::steady_clock::now() + kPeerWait;
    Display* display = nullptr;
    while (display == nullptr) {
        display = XOpenDisplay(display_name.c_str());
        if (std::chrono::steady_clock::now() > deadline)
            return false;
    }
    const Atom wm_state = XInternAtom(display, "WM_STATE", False);
    bool managed = false;
    // Each round maps a fresh probe and polls every 10 ms for up to one second for the WM_STATE
    // that openbox sets on windows it manages; the probe is destroyed before the next round.
    while (!managed && std::chrono::steady_clock::now() < deadline) {
        Window probe =
            XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
        XMapWindow(display, probe);
        XSync(display, False);
        const auto probe_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (!managed && std::chrono::steady_clock::now() < probe_deadline) {
            managed = has_property(display, probe, wm_state);
            if (!managed)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        XDestroyWindow(display, probe);
        XSync(display, False);
    }
    XCloseDisplay(display);
    return managed;
}

}  // namespace

// The pipe is close-on-exec, but dup2 onto stdout gives the child a descriptor without that flag,
// so only standard output carries the pipe. Closing the write end here lets reads see end of file
// when the child exits.
std::optional<ChildProcess> ChildProcess::spawn(const std::vector<std::string>& argv,
                                                const std::string& display) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return std::nullopt;
    const pid_t pid = spawn_with_output(argv, display, fds[1], -1);
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return std::nullopt;
    }
    return ChildProcess(pid, fds[0]);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      out_fd_(std::exchange(other.out_fd_, -1)),
      buffer_(std::move(other.buffer_)) {}

// Ends this object's own child and closes its pipe before taking over the other's.
ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        stop();
        if (out_fd_ >= 0)
            close(out_fd_);
        pid_ = std::exchange(other.pid_, -1);
        out_fd_ = std::exchange(other.out_fd_, -1);
        buffer_ = std::move(other.buffer_);
    }
    return *this;
}

ChildProcess::~ChildProcess() {
    stop();
    if (out_fd_ >= 0)
        close(out_fd_);
}

void ChildProcess::stop() {
    terminate_and_reap(pid_);
    pid_ = -1;
}

// Bytes after the first line break stay in buffer_ for the next call. A poll that times out or
// fails loops back, and the recomputed remaining time then ends the wait; end of output or a read
// error gives none.
std::optional<std::string> ChildProcess::read_line(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const std::size_t end = buffer_.find('\n');
        if (end != std::string::npos) {
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || out_fd_ < 0)
            return std::nullopt;
        pollfd waiting{out_fd_, POLLIN, 0};
        if (poll(&waiting, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char chunk[4096];
        const ssize_t got = read(out_fd_, chunk, sizeof chunk);
        if (got <= 0)
            return std::nullopt;
        buffer_.append(chunk, static_cast<std::size_t>(got));
    }
}

// Lines not starting with `prefix` are dropped, and the whole search shares one deadline; with
// prefix "ready", the line "ready 4194311" is returned.
std::optional<std::string> ChildProcess::read_until(const std::string& prefix,
                                                    std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        std::optional<std::string> line = read_line(left);
        if (!line)
            return std::nullopt;
        if (line->rfind(prefix, 0) == 0)
            return line;
    }
}

std::optional<XSession> XSession::start(bool with_window_manager) {
    XSession session;
    // Numbers step by three from the process id: pid 12345 gives 12345 % 2000 = 345, so the first
    // try is :1335 and 40 tries reach :1374.
    const int base = 300 + static_cast<int>(getpid() % 2000) * 3;
    for (int attempt = 0; attempt < 40 && session.server_pid_ < 0; ++attempt) {
        const std::string display = ":" + std::to_string(base + attempt);
        int fds[2];
        // No close-on-exec here, so Xvfb inherits the write end whose number -displayfd names.
        if (pipe(fds) != 0)
            return std::nullopt;
        // Xvfb writes the display number to the inherited pipe once it accepts clients.
        const pid_t pid =
            spawn_with_output({"Xvfb", display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                               "-noreset", "-displayfd", std::to_string(fds[1])},
                              "", -1, fds[1]);
        // The parent drops its write end, so if Xvfb exits without writing, the blocking read
        // below sees end of file.
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            return std::nullopt;
        }
        char ready[32];
        ssize_t got = 0;
        do {
            got = read(fds[0], ready, sizeof ready);
        } while (got < 0 && errno == EINTR);
        close(fds[0]);
        // Any bytes mean the server is ready on this number; end of file means it failed, so it is
        // reaped and the next number is tried.
        if (got > 0) {
            session.server_pid_ = pid;
            session.display_ = display;
        } else {
            terminate_and_reap(pid);
        }
    }
    if (session.server_pid_ < 0)
        return std::nullopt;
    // Returning empty destroys `session`, whose destructor ends the Xvfb and any openbox already
    // started.
    if (with_window_manager) {
        session.wm_pid_ = spawn_with_output({"openbox", "--sm-disable"}, session.display_, -1, -1);
        if (session.wm_pid_ < 0)
            return std::nullopt;
        if (!wait_for_window_manager(session.display_))
            return std::nullopt;
    }
    return session;
}

// The source keeps -1 pids, so its destructor ends neither process.
XSession::XSession(XSession&& other) noexcept
    : display_(std::move(other.display_)),
      server_pid_(std::exchange(other.server_pid_, -1)),
      wm_pid_(std::exchange(other.wm_pid_, -1)) {}

XSession& XSession::operator=(XSession&& other) noexcept {
    if (this != &other) {
        terminate_and_reap(wm_pid_);
        terminate_and_reap(server_pid_);
        display_ = std::move(other.display_);
        server_pid_ = std::exchange(other.server_pid_, -1);
        wm_pid_ = std::exchange(other.wm_pid_, -1);
    }
    return *this;
}

XSession::~XSession() {
    terminate_and_reap(wm_pid_);
    terminate_and_reap(server_pid_);
}

}  // namespace tavrinel::testing_x11
