// System error texts: known numbers give the C library's message, unknown ones still name the
// number, and threads asking for different errors at once each get their own text.
#include "platform/linux/system_error_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

namespace tavrinel::platform::posix {
namespace {

TEST(SystemErrorText, KnownAndUnknownNumbers) {
    const struct {
        int error;
        std::string text;
    } cases[] = {
        {ENOENT, "No such file or directory"},
        {EACCES, "Permission denied"},
        {ENOSPC, "No space left on device"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(system_error_text(c.error), c.text) << c.error;
    EXPECT_NE(system_error_text(123456).find("123456"), std::string::npos);
}

TEST(SystemErrorText, ThreadsGetTheirOwnText) {
    const int errors[] = {ENOENT, EACCES, 123457, 123458};
    std::vector<std::string> expected;
    for (int error : errors)
        expected.push_back(system_error_text(error));
    std::vector<std::thread> threads;
    std::vector<int> mismatches(std::size(errors), 0);
    for (std::size_t t = 0; t < std::size(errors); ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                if (system_error_text(errors[t]) != expected[t])
                    ++mismatches[t];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(std::size(errors), 0));
}

}  // namespace
}  // namespace tavrinel::platform::posix
