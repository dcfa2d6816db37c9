// The shared test support itself, where a fault would show up only as some other test hanging
// or passing for the wrong reason: environments, pipes to and from peers, process trees, waits.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/environment.h"
#include "support/eventually.h"
#include "support/process_tree.h"
#include "support/program.h"
#include "support/temp_folder.h"

namespace tavrinel::test {
namespace {

TEST(EnvironmentChangesTest, SetAndUnsetLieOverThisProcesssEnvironment) {
    // setenv changes this process's own environment, which over_current reads, so the child sees
    // these variables unless the changes name them.
    setenv("TAVRINEL_SUPPORT_KEPT", "kept", 1);
    setenv("TAVRINEL_SUPPORT_DROPPED", "dropped", 1);
    EnvironmentChanges first;
    first.set("TAVRINEL_SUPPORT_SET", "first");
    first.unset("TAVRINEL_SUPPORT_DROPPED");
    EnvironmentChanges later;
    later.set("TAVRINEL_SUPPORT_SET", "later");
    // add lets `later` override the value that was set, while the unset from `first` stays.
    first.add(later);
    const ProgramRun run = run_program({"env"}, first);
    ASSERT_EQ(run.exit_code, 0);
    // The search includes the newline, since env prints one entry per line; this rules out a
    // longer value that shares the prefix.
    EXPECT_NE(run.output.find("TAVRINEL_SUPPORT_KEPT=kept\n"), std::string::npos);
    EXPECT_NE(run.output.find("TAVRINEL_SUPPORT_SET=later\n"), std::string::npos);
    // This checks that the earlier value was replaced rather than listed twice.
    EXPECT_EQ(run.output.find("TAVRINEL_SUPPORT_SET=first"), std::string::npos);
    EXPECT_EQ(run.output.find("TAVRINEL_SUPPORT_DROPPED"), std::string::npos);
}

TEST(RunProgramTest, PipesLargeInputThroughAndReportsTheExitCode) {
    // More than any pipe buffer holds, both ways at once.
    std::string input(8 * 1024 * 1024, 'x');
    // A line break is put every 4093 bytes, and the output must match the input byte for byte.
    for (std::size_t i = 0; i < input.size(); i += 4093)
        input[i] = '\n';
    const ProgramRun echoed = run_program({"cat"}, {}, input);
    EXPECT_EQ(echoed.exit_code, 0);
    // EXPECT_TRUE on == keeps gtest from printing both 8 MiB strings when the check fails.
    EXPECT_TRUE(echoed.output == input);

    EXPECT_EQ(run_program({"sh", "-c", "exit 3"}, {}).exit_code, 3);
    // A program that is not found makes posix_spawnp fail, which gives exit code -1.
    EXPECT_EQ(run_program({"no-such-program-anywhere"}, {}).exit_code, -1);
}

TEST(RunProgramTest, AForkingProgramIsDoneWhenItsFirstProcessEnds) {
    // As xclip -i does: the child keeps standard output open and lives on.
    const ProgramRun run =
        run_program({"sh", "-c", "echo before; sleep 600 & echo \"after $!\""}, {});
    EXPECT_EQ(run.exit_code, 0);
    ASSERT_EQ(run.output.rfind("before\nafter ", 0), 0u) << run.output;
    // 13 is the length of "before\nafter " (7 + 6), so what follows is the child's pid.
    const pid_t child = std::stoi(run.output.substr(13));
    EXPECT_TRUE(is_running(child));
    // The forked sleep outlived run_program, which returned anyway, so it is killed here to end
    // it.
    kill(child, SIGKILL);
}

TEST(PeerTest, ReadsLinesAndStopsWithEveryProcessItStarted) {
    auto started = Peer::start(
        {"sh", "-c", "sleep 600 & echo \"child $!\"; echo noise; echo ready; sleep 600"}, {});
    ASSERT_TRUE(started.ok()) << started.error();
    Peer peer = std::move(started).value();
    // "child " is the first line; the "noise" line is skipped by the next read_until.
    const auto child_line = peer.read_until("child ");
    ASSERT_TRUE(child_line);
    // 6 is the length of "child ".
    const pid_t child = std::stoi(child_line->substr(6));
    EXPECT_EQ(peer.read_until("ready"), "ready");
    EXPECT_TRUE(is_running(child));
    const std::vector<pid_t> tree = process_tree(peer.pid());
    EXPECT_NE(std::find(tree.begin(), tree.end(), child), tree.end());

    // The shell ends from SIGTERM (15), so its status is 128 + 15 = 143.
    EXPECT_EQ(peer.stop(), 128 + SIGTERM);
    EXPECT_FALSE(is_running(child));
    // After stop every writer of the pipe is gone, so read_line sees end of file and gives none
    // instead of waiting for kPatience.
    EXPECT_FALSE(peer.read_line());
}

TEST(PeerTest, StartFailsWithTheReason) {
    auto started = Peer::start({"no-such-program-anywhere"}, {});
    ASSERT_FALSE(started.ok());
    // The reason names the program, as spawn builds its message from argv[0].
    EXPECT_NE(started.error().find("no-such-program-anywhere"), std::string::npos);
}

TEST(TempFolderTest, EachIsNewAndGoesWithEverythingInIt) {
    std::filesystem::path kept;
    {
        TempFolder first;
        TempFolder second;
        EXPECT_NE(first.path(), second.path());
        EXPECT_TRUE(std::filesystem::is_directory(first.path()));
        std::filesystem::create_directories(first / "a" / "b");
        std::ofstream(first / "a" / "b" / "file") << "x";
        kept = first.path();
    }
    // Leaving the scope destroys both folders, and remove_all takes the nested file along with the
    // first.
    EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST(EventuallyTest, TrueOnceTheConditionHoldsAndFalseAfterTheLimit) {
    int checks = 0;
    // The condition first holds on the third call, so eventually calls it exactly three times.
    EXPECT_TRUE(eventually([&] { return ++checks == 3; }));
    EXPECT_EQ(checks, 3);
    // With a condition that never holds, a 20 ms limit must end in false.
    EXPECT_FALSE(eventually([] { return false; }, std::chrono::milliseconds(20)));
}

}  // namespace
}  // namespace tavrinel::test
