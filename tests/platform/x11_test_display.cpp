// Xvfb start-up through -displayfd (no fixed display numbers, so tests run in parallel)
// and a fork/exec runner that pipes standard input and output of peer programs.
#include "platform/x11_test_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <thread>

#include "common/error_text.h"

namespace tavrinel::testing {
namespace {

// The pointers point into the strings of args, so args must outlive the result. The trailing null
// ends the list for execvp.
std::vector<char*> as_argv(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    return argv;
}

}  // namespace

Result<std::unique_ptr<XvfbDisplay>> XvfbDisplay::start() {
    // With SIGPIPE ignored, a write to a peer that has already exited fails, and the feeder stops,
    // instead of the signal ending the test process.
    signal(SIGPIPE, SIG_IGN);
    int ready[2];
    if (pipe(ready) != 0)
        return fail(std::string("pipe: ") + system_error_text(errno));
    pid_t pid = fork();
    if (pid < 0)
        return fail(std::string("fork: ") + system_error_text(errno));
    // In the child, ready[1] stays open and its number is given to -displayfd. Xvfb writes its
    // display number and a newline there once it accepts connections.
    if (pid == 0) {
        close(ready[0]);
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(devnull, 2);
        std::vector<std::string> args = {"Xvfb",      "-displayfd",  std::to_string(ready[1]),
                                         "-nolisten", "tcp",         "-screen",
                                         "0",         "1280x1024x24"};
        auto argv = as_argv(args);
        execvp("Xvfb", argv.data());
        _exit(127);
    }
    // Closing the parent's copy of the write end lets read see end of file if Xvfb dies or exec
    // fails before writing. Otherwise the loop would block forever.
    close(ready[1]);
    std::string number;
    char c = 0;
    // The loop reads one byte at a time up to the newline. For example, "3\n" gives the name ":3".
    while (read(ready[0], &c, 1) == 1 && c != '\n')
        number.push_back(c);
    close(ready[0]);
    if (number.empty()) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return fail("Xvfb did not start.");
    }
    return std::unique_ptr<XvfbDisplay>(new XvfbDisplay(pid, ":" + number));
}

// SIGTERM followed by waitpid reaps the server, so it leaves no zombie.
XvfbDisplay::~XvfbDisplay() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

ProgramRun XvfbDisplay::run(const std::vector<std::string>& argv_in,
                            const std::string& input) const {
    ProgramRun result;
    int in_pipe[2];
    int out_pipe[2];
    // On a failed pipe or fork, the default result comes back with exit_code -1 and empty output.
    if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0)
        return result;
    pid_t pid = fork();
    if (pid < 0)
        return result;
    if (pid == 0) {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 2);
        close(in_pipe[1]);
        close(out_pipe[0]);
        setenv("DISPLAY", name_.c_str(), 1);
        std::vector<std::string> args = argv_in;
        auto argv = as_argv(args);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(in_pipe[0]);
    close(out_pipe[1]);
    // A separate writer keeps the program from blocking on a full stdout pipe while the parent
    // blocks writing its stdin. Closing fd gives the program end of file. The captured reference
    // to input stays valid because the thread is joined before return.
    std::thread feeder([fd = in_pipe[1], &input] {
        size_t sent = 0;
        while (sent < input.size()) {
            ssize_t n = write(fd, input.data() + sent, input.size() - sent);
            if (n <= 0)
                break;
            sent += static_cast<size_t>(n);
        }
        close(fd);
    });
    // A forking program keeps the pipe open in its child; read until the first process ends
    // and then take only what is already there.
    char buffer[65536];
    // Non-blocking reads let the loop check between reads whether the process has ended.
    fcntl(out_pipe[0], F_SETFL, O_NONBLOCK);
    int status = 0;
    for (;;) {
        ssize_t n = read(out_pipe[0], buffer, sizeof buffer);
        if (n > 0) {
            result.output.append(buffer, static_cast<size_t>(n));
            continue;
        }
        // n == 0 means every writer has closed the pipe. The process is then reaped below with a
        // blocking wait.
        if (n == 0)
            break;
        // Here n < 0, with no data yet. If the first process has exited, whatever is buffered is
        // drained and the loop stops, even though a forked child may still hold the write end.
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            while ((n = read(out_pipe[0], buffer, sizeof buffer)) > 0) {
                result.output.append(buffer, static_cast<size_t>(n));
            }
            pid = -1;
            break;
        }
        pollfd watched{out_pipe[0], POLLIN, 0};
        // The loop waits at most 20 ms for new data before checking the process again.
        poll(&watched, 1, 20);
    }
    if (pid > 0)
        waitpid(pid, &status, 0);
    feeder.join();
    close(out_pipe[0]);
    // A process ended by a signal reports -1.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace tavrinel::testing
