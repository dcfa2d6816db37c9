// Children start through posix_spawn with an environment and file actions prepared in the
// parent: nothing runs between fork and exec that could take a lock another thread held.
#include "support/program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <thread>
#include <utility>

#include "support/process_tree.h"

namespace tavrinel::test {
namespace {

std::string errno_text(const std::string& what) {
    // errno is read at call time, so this must come right after the failing call.
    return what + ": " + std::generic_category().message(errno);
}

// The pointers point into `texts`, which must outlive the result and must not be resized; the
// trailing nullptr ends the list as exec expects.
std::vector<char*> c_strings(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (std::string& text : texts)
        out.push_back(text.data());
    out.push_back(nullptr);
    return out;
}

// Spawns `argv`; `actions` must already place its standard streams. The process id or the
// reason it did not start.
Result<pid_t> spawn(const std::vector<std::string>& argv, const EnvironmentChanges& environment,
                    const posix_spawn_file_actions_t& actions) {
    if (argv.empty())
        return fail("No program to start.");
    // The copy gives c_strings mutable strings from which it can hand out char* pointers.
    std::vector<std::string> args = argv;
    std::vector<std::string> env = environment.over_current();
    std::vector<char*> c_argv = c_strings(args);
    std::vector<char*> c_env = c_strings(env);
    pid_t pid = -1;
    // posix_spawnp looks argv[0] up in PATH and returns its error code instead of setting errno.
    const int code = posix_spawnp(&pid, c_argv[0], &actions, nullptr, c_argv.data(), c_env.data());
    if (code != 0)
        return fail("Cannot start " + argv[0] + ": " + std::generic_category().message(code));
    return pid;
}

// A normal exit gives its code and a signal gives 128 plus its number, so SIGTERM (15) gives 143;
// anything else gives -1.
int exit_status(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

// The raw wait status of `pid` once it has ended; false when it cannot be waited for.
bool wait_for_end(pid_t pid, int& status) {
    // The wait is retried when a signal interrupts it; any other failure, such as a pid that is
    // not a child, gives false.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// The descriptor is reset to -1, so a second call closes nothing.
void close_fd(int& fd) {
    if (fd >= 0)
        close(fd);
    fd = -1;
}

}  // namespace

ProgramRun run_program(const std::vector<std::string>& argv, const EnvironmentChanges& environment,
                       const std::string& input) {
    ProgramRun result;
    int in_pipe[2];
    int out_pipe[2];
    // O_CLOEXEC keeps these pipe ends out of the child, except the copies that dup2 places on its
    // standard streams.
    if (pipe2(in_pipe, O_CLOEXEC) != 0)
        return result;
    if (pipe2(out_pipe, O_CLOEXEC) != 0) {
        close(in_pipe[0]);
        close(in_pipe[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in_pipe[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    Result<pid_t> started = spawn(argv, environment, actions);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes the child's ends so the child sees end of input once the feeder closes,
    // and read gets 0 once every writer is gone.
    close(in_pipe[0]);
    close(out_pipe[1]);
    if (!started.ok()) {
        close(in_pipe[1]);
        close(out_pipe[0]);
        return result;
    }
    pid_t pid = *started;

    // A reader that stops early must not end the test with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    // Input is written on its own thread because a child with a full output pipe stops reading its
    // input; writing and reading on one thread would deadlock on large data.
    std::thread feeder([fd = in_pipe[1], &input] {
        std::size_t sent = 0;
        while (sent < input.size()) {
            const ssize_t n = write(fd, input.data() + sent, input.size() - sent);
            if (n < 0 && errno == EINTR)
                continue;
            // Zero or an error such as EPIPE stops feeding, and closing the descriptor still gives
            // the child end of input.
            if (n <= 0)
                break;
            sent += static_cast<std::size_t>(n);
        }
        close(fd);
    });
    // A forking program keeps the pipe open in its child: read until the first process ends,
    // then take only what is already there.
    char buffer[65536];
    // The read end is non-blocking, so an empty pipe returns at once and the loop can check
    // whether the child has ended.
    fcntl(out_pipe[0], F_SETFL, O_NONBLOCK);
    int status = 0;
    for (;;) {
        ssize_t n = read(out_pipe[0], buffer, sizeof buffer);
        if (n > 0) {
            result.output.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        // End of file means every writer has closed; the child is then waited for in full below.
        if (n == 0)
            break;
        // WNOHANG reaps the first process only if it has ended; the output is then drained until
        // the pipe is momentarily empty, not until end of file, which a forked child could hold
        // off forever.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            while ((n = read(out_pipe[0], buffer, sizeof buffer)) > 0)
                result.output.append(buffer, static_cast<std::size_t>(n));
            // -1 marks the process as already reaped, so it is not waited for again.
            pid = -1;
            break;
        }
        pollfd watched{out_pipe[0], POLLIN, 0};
        // The poll waits at most 20 ms for data, so the exit check repeats at least that often.
        poll(&watched, 1, 20);
    }
    const bool ended = pid < 0 || wait_for_end(pid, status);
    feeder.join();
    close(out_pipe[0]);
    // A death by signal gives -1 here, unlike Peer's 128 + signal.
    result.exit_code = ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

Result<Peer> Peer::start(const std::vector<std::string>& argv,
                         const EnvironmentChanges& environment, PeerOutput output, int passed_fd) {
    int fds[2] = {-1, -1};
    // kNone needs no pipe: fds stay -1, so the Peer gets out_fd -1 and read_line gives none.
    if (output != PeerOutput::kNone && pipe2(fds, O_CLOEXEC) != 0)
        return fail(errno_text("pipe"));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input is /dev/null, so the peer never reads from the test's own input.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
        const bool read = (stream == STDOUT_FILENO && output == PeerOutput::kStdout) ||
                          (stream == STDERR_FILENO && output == PeerOutput::kStderr);
        if (read) {
            posix_spawn_file_actions_adddup2(&actions, fds[1], stream);
        } else {
            posix_spawn_file_actions_addopen(&actions, stream, "/dev/null", O_WRONLY, 0);
        }
    }
    // Duplicating a descriptor onto itself clears its close-on-exec flag in the child.
    if (passed_fd >= 0)
        posix_spawn_file_actions_adddup2(&actions, passed_fd, passed_fd);
    Result<pid_t> started = spawn(argv, environment, actions);
    posix_spawn_file_actions_destroy(&actions);
    // The child holds its own copy of the write end; closing the parent's copy lets read_line see
    // end of file once the peer and its children close theirs.
    close_fd(fds[1]);
    if (!started.ok()) {
        close_fd(fds[0]);
        // The read end is closed as well, so a failed start leaves no descriptor open.
        return std::move(started).take_error();
    }
    return Peer(*started, fds[0]);
}

// The moved-from object gets pid -1 and fd -1, so its destructor neither signals nor closes
// anything.
Peer::Peer(Peer&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      out_fd_(std::exchange(other.out_fd_, -1)),
      exit_status_(other.exit_status_),
      buffer_(std::move(other.buffer_)) {}

Peer& Peer::operator=(Peer&& other) noexcept {
    if (this != &other) {
        // The program this object held is ended before the object takes over the other's.
        stop();
        close_fd(out_fd_);
        pid_ = std::exchange(other.pid_, -1);
        out_fd_ = std::exchange(other.out_fd_, -1);
        exit_status_ = other.exit_status_;
        buffer_ = std::move(other.buffer_);
    }
    return *this;
}

Peer::~Peer() {
    stop();
    close_fd(out_fd_);
}

int Peer::stop() {
    // Once the program has been stopped or waited for, the stored status comes back and nothing is
    // signalled.
    if (pid_ <= 0)
        return exit_status_;
    // The program ends first, so that it can end its helpers itself; those still running
    // then are ended too, so that none is left writing into the folders of a session that
    // goes away next.
    const std::vector<pid_t> tree = process_tree(pid_);
    kill(pid_, SIGTERM);
    // wait reaps the program and sets pid_ to -1, so a later stop only returns the status.
    const int status = wait();
    const auto stop_left = [&](int signal_number) {
        for (const pid_t pid : tree) {
            if (is_running(pid))
                kill(pid, signal_number);
        }
    };
    // The tree also holds the program itself, which is already reaped and gone from /proc, so
    // is_running skips it.
    stop_left(SIGTERM);
    if (!eventually([&] { return std::none_of(tree.begin(), tree.end(), is_running); }))
        stop_left(SIGKILL);
    return status;
}

int Peer::wait() {
    if (pid_ > 0) {
        int status = 0;
        // If the wait fails, the status is -1; the pid is forgotten either way.
        exit_status_ = wait_for_end(pid_, status) ? exit_status(status) : -1;
        pid_ = -1;
    }
    return exit_status_;
}

std::optional<std::string> Peer::read_line(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // A complete line already in the buffer is returned without reading, so data read past one
        // line serves the next call.
        const std::size_t end = buffer_.find('\n');
        if (end != std::string::npos) {
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The deadline is checked before every poll, so a limit of zero only returns what the
        // buffer already holds.
        if (left.count() <= 0 || out_fd_ < 0)
            return std::nullopt;
        pollfd waiting{out_fd_, POLLIN, 0};
        // A timeout or an interrupted poll loops back, and the deadline check then ends the loop.
        if (poll(&waiting, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char chunk[4096];
        const ssize_t got = read(out_fd_, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        // End of file or a read error gives none, and any unfinished last line stays in the
        // buffer.
        if (got <= 0)
            return std::nullopt;
        buffer_.append(chunk, static_cast<std::size_t>(got));
    }
}

std::optional<std::string> Peer::read_until(const std::string& prefix,
                                            std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Each read_line gets what remains of one shared deadline, so `limit` bounds the whole
        // search rather than each line.
        std::optional<std::string> line = read_line(left);
        if (!line)
            return std::nullopt;
        // rfind at position 0 only matches at the start of the line; lines that do not match are
        // dropped.
        if (line->rfind(prefix, 0) == 0)
            return line;
    }
}

}  // namespace tavrinel::test
