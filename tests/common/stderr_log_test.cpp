// Standard-error lines from many threads arrive whole: standard error is pointed at a file
// for the test, and every line read back must be one that some thread wrote.
#include "common/stderr_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/posix_system_io.h"
#include "support/temp_folder.h"

namespace tavrinel {
namespace {

// Each thread's line is distinct and longer than 300 bytes, so a write that was split or mixed
// with another thread's output would give a line matching no thread.
std::string line_of(int thread) {
    return "Failed to test line writer: thread " + std::to_string(thread) + " " +
           std::string(300, static_cast<char>('a' + thread));
}

TEST(StderrLog, LinesFromManyThreadsNeverInterleave) {
    test::TempFolder folder;
    const auto log_path = folder / "stderr.txt";
    // The file takes the place of descriptor 2 for the test; the original is saved with dup and
    // put back after the threads finish, so later test output reaches the real standard error.
    const int file = ::open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    const int saved = ::dup(STDERR_FILENO);
    ASSERT_GE(saved, 0);
    ASSERT_GE(::dup2(file, STDERR_FILENO), 0);

    // Eight threads writing 400 lines each give 3200 lines in all.
    constexpr int kThreads = 8;
    constexpr int kLines = 400;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            const std::string line = line_of(t);
            for (int i = 0; i < kLines; ++i)
                write_stderr_line(platform::native_system_io(), line);
        });
    }
    // Every thread is joined before descriptor 2 is restored, so no late line can reach the real
    // standard error.
    for (auto& thread : threads)
        thread.join();

    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(file);

    std::ifstream in(log_path);
    std::map<std::string, int> counts;
    std::string line;
    while (std::getline(in, line))
        ++counts[line];
    // Exactly eight distinct lines must appear: any torn or merged line adds a key, and each count
    // must be 400, so no line is lost or written twice.
    ASSERT_EQ(counts.size(), static_cast<std::size_t>(kThreads));
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(counts[line_of(t)], kLines);
}

TEST(StderrLog, WritesTheLineAndOneLineBreak) {
    test::TempFolder folder;
    const auto log_path = folder / "one.txt";
    const int file = ::open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(file, STDERR_FILENO);
    write_stderr_line(platform::native_system_io(), "first");
    // An empty line still gets its line break, so the file must hold "first" followed by two
    // breaks.
    write_stderr_line(platform::native_system_io(), "");
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(file);

    // Read in binary mode and whole, so trailing breaks count exactly; getline would hide the
    // final one.
    std::ifstream in(log_path, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content, "first\n\n");
}

}  // namespace
}  // namespace tavrinel
