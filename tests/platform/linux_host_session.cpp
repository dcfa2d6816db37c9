// Xvfb is started with -displayfd so it reports the display number it took, which keeps
// parallel tests apart without guessing; readiness is checked, never waited for by time.
#include "linux_host_session.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

// Sets up a throwaway desktop for host tests. The constructor makes a temporary root with home,
// data, config, runtime and cache folders and points HOME and the XDG variables at them. It then
// starts Xvfb, reads back the display Xvfb chose, and can also start openbox and poll until it is
// up. Because setenv changes this process's environment before anything else is spawned, every
// child started through spawn_with sees these variables and DISPLAY by passing environ on. The
// destructor stops openbox, then Xvfb, then deletes the root. wait_for_exit turns a wait status
// into the single integer that run and stop use.
extern char** environ;

namespace tavrinel::test {
namespace {

// Builds a null-terminated char* array over argv's strings; the pointers stay valid because argv
// outlives the call. posix_spawnp searches PATH for argv[0]. A nonzero result throws, so callers
// never get pid -1 back from here.
pid_t spawn_with(const std::vector<std::string>& argv, const posix_spawn_file_actions_t* actions) {
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], actions, nullptr, args.data(), environ) != 0) {
        throw std::runtime_error("cannot start " + argv[0]);
    }
    return pid;
}

// The pid <= 0 check skips the -1 default, so a session started without openbox stops only Xvfb.
// Reaping after SIGTERM leaves no zombie behind.
void stop(pid_t pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    wait_for_exit(pid);
}

}  // namespace

// waitpid is retried only when a signal interrupted it; any other failure gives -1. Worked
// example: a child killed by SIGTERM (15) gives 128 + 15 = 143, while a normal exit gives its own
// code.
int wait_for_exit(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

HostTestSession::HostTestSession(bool with_window_manager) {
    // mkdtemp rewrites the XXXXXX in place, so pattern holds the created path afterwards.
    char pattern[] = "/tmp/tavrinel-host-test-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        throw std::runtime_error("cannot create a temporary folder");
    root_ = pattern;
    for (const auto& folder :
         {root_ / "home", data_home(), config_home(), runtime_dir(), root_ / "cache"}) {
        std::filesystem::create_directories(folder);
    }
    // owner_all replaces the permission bits, so the runtime folder ends up mode 0700, the mode
    // the XDG runtime folder is expected to have.
    std::filesystem::permissions(runtime_dir(), std::filesystem::perms::owner_all);
    setenv("HOME", (root_ / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", data_home().c_str(), 1);
    setenv("XDG_CONFIG_HOME", config_home().c_str(), 1);
    setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime_dir().c_str(), 1);
    // GTK is forced onto X11, and the D-Bus and Wayland variables are removed, so children cannot
    // reach the caller's own desktop session.
    setenv("GDK_BACKEND", "x11", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    unsetenv("WAYLAND_DISPLAY");

    int pipe_fds[2];
    if (pipe(pipe_fds) != 0)
        throw std::runtime_error("cannot create a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The read end is closed in the child, so Xvfb holds only the write end whose number
    // -displayfd names.
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    xvfb_ = spawn_with({"Xvfb", "-displayfd", std::to_string(pipe_fds[1]), "-screen", "0",
                        "1280x1024x24", "-nolisten", "tcp", "-noreset"},
                       &actions);
    posix_spawn_file_actions_destroy(&actions);
    // Dropping our copy of the write end means read reports end of file if Xvfb exits without
    // writing, so the loop below ends instead of blocking. Worked example: Xvfb writes "99\n",
    // number becomes "99", and the display is ":99".
    close(pipe_fds[1]);
    std::string number;
    char c = 0;
    while (read(pipe_fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(pipe_fds[0]);
    if (number.empty())
        throw std::runtime_error("Xvfb did not report a display");
    display_ = ":" + number;
    setenv("DISPLAY", display_.c_str(), 1);

    if (with_window_manager) {
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        window_manager_ = spawn_with({"openbox", "--sm-disable"}, &quiet);
        posix_spawn_file_actions_destroy(&quiet);
        // openbox is ready once it has claimed the window-manager selection of screen 0.
        int checks = 0;
        // Each poll runs xprop under this session's DISPLAY, then sleeps 10 ms. After 3000 failed
        // polls (at least 30 seconds) the constructor throws.
        while (run({"sh", "-c", "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'"}) !=
               0) {
            if (++checks > 3000)
                throw std::runtime_error("openbox did not start");
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
}

// openbox is stopped before the X server it is connected to.
HostTestSession::~HostTestSession() {
    stop(window_manager_);
    stop(xvfb_);
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing if removal fails.
    std::filesystem::remove_all(root_, ignored);
}

pid_t HostTestSession::spawn(const std::vector<std::string>& argv) const {
    return spawn_with(argv, nullptr);
}

// Does the same thing as spawn: no file actions, and the current environ.
pid_t HostTestSession::spawn_detached(const std::vector<std::string>& argv) {
    return spawn_with(argv, nullptr);
}

// Blocks until the program ends; a spawn failure throws instead of returning a status.
int HostTestSession::run(const std::vector<std::string>& argv) const {
    return wait_for_exit(spawn(argv));
}

}  // namespace tavrinel::test
