// Other programs beside a test: run one to its end with piped input and output (xclip,
// xdotool), or keep one running and read its output line by line (a recorder window, the
// program under test). Children get an explicit environment, built before they start.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "support/environment.h"
#include "support/eventually.h"

namespace tavrinel::test {

struct ProgramRun {
    int exit_code = -1;  // -1 when it could not start or did not exit normally
    std::string output;  // standard output
};

// Runs `argv` with `environment` over this process's, feeding `input` to its standard input,
// and waits for it to exit. A program that forks, like xclip -i, counts as done when its first
// process exits; its output up to then is kept. Standard error goes to /dev/null.
ProgramRun run_program(const std::vector<std::string>& argv, const EnvironmentChanges& environment,
                       const std::string& input = "");

// Which output of a peer the test reads; the others go to /dev/null.
enum class PeerOutput { kStdout, kStderr, kNone };

// A program running beside the test with one output on a pipe. Ended with SIGTERM and reaped
// when the object goes away (unless it was stopped or waited for before); processes it started
// are waited for as well.
class Peer {
  public:
    // Starts `argv` with `environment` over this process's; fails with the reason.
    // `passed_fd` (when not -1) stays open in the child under the same number.
    static Result<Peer> start(const std::vector<std::string>& argv,
                              const EnvironmentChanges& environment,
                              PeerOutput output = PeerOutput::kStdout, int passed_fd = -1);
    Peer(Peer&& other) noexcept;
    Peer& operator=(Peer&& other) noexcept;
    ~Peer();

    // The next output line without its line break; none at the end of the output or after
    // `limit` (always none for PeerOutput::kNone).
    std::optional<std::string> read_line(std::chrono::milliseconds limit = kPatience);
    // Reads lines until one starts with `prefix` and gives that line.
    std::optional<std::string> read_until(const std::string& prefix,
                                          std::chrono::milliseconds limit = kPatience);
    // Sends SIGTERM to the program, then to the processes it had started that still run, and
    // waits for all of them (killing what outlives kPatience); the program's exit status
    // (128 + signal when killed).
    int stop();
    // Waits for the program to end by itself; the exit status as for stop().
    int wait();
    pid_t pid() const { return pid_; }

  private:
    Peer(pid_t pid, int out_fd) : pid_(pid), out_fd_(out_fd) {}
    pid_t pid_ = -1;
    int out_fd_ = -1;
    int exit_status_ = -1;
    std::string buffer_;
};

}  // namespace tavrinel::test
