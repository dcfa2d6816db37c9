// SIGTERM ends the process whatever its event loop does: each case runs in a child process
// whose loop never answers the exit request, or answers it by ending the process itself.
#include "platform/linux/sigterm_exit.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>

#include "support/eventually.h"

namespace tavrinel::platform::linux_host {
namespace {

// Forks a child that installs the watcher with `request_exit`, signals itself and then waits
// for ever; the child's wait status, or -1 when it is still running at the bound.
int status_of_child(void (*request_exit)()) {
    const pid_t child = ::fork();
    if (child == 0) {
        auto watcher = SigtermExit::install(request_exit);
        if (!watcher.ok())
            ::_exit(90);
        ::kill(::getpid(), SIGTERM);
        for (;;)
            ::pause();  // a busy event loop: nothing here acts on the signal
    }
    int status = -1;
    const bool ended =
        test::eventually([&] { return ::waitpid(child, &status, WNOHANG) == child; });
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return -1;
    }
    return status;
}

TEST(SigtermExitTest, SigtermEndsTheProcessWhateverTheEventLoopDoes) {
    struct Case {
        const char* why;
        void (*request_exit)();
        int exit_code;
    };
    const Case cases[] = {
        {"a loop that never gets to the exit", [] {}, 0},
        {"a loop that ends the process itself", [] { ::_exit(7); }, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const int status = status_of_child(c.request_exit);
        ASSERT_NE(status, -1) << "the child still runs after SIGTERM";
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), c.exit_code);
    }
}

TEST(SigtermExitTest, RemovedWatcherLeavesTheProcessRunningAndThePreviousHandlerBack) {
    static std::atomic<int> previous_calls{0};
    struct sigaction counting {};
    counting.sa_handler = [](int) { ++previous_calls; };
    sigemptyset(&counting.sa_mask);
    struct sigaction saved {};
    ASSERT_EQ(::sigaction(SIGTERM, &counting, &saved), 0);
    {
        auto watcher = SigtermExit::install([] {});
        ASSERT_TRUE(watcher.ok()) << watcher.error();
    }
    ::kill(::getpid(), SIGTERM);
    EXPECT_TRUE(test::eventually([] { return previous_calls.load() == 1; }));
    ::sigaction(SIGTERM, &saved, nullptr);
}

}  // namespace
}  // namespace tavrinel::platform::linux_host
