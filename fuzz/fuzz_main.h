// The driver every fuzz target shares: AFL++'s persistent loop, or one input read from standard
// input without AFL. Included at the end of a target, after its `check_one(std::string_view)`.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <string>
#include <string_view>

#ifdef __AFL_FUZZ_TESTCASE_LEN
__AFL_FUZZ_INIT();
int main() {
    __AFL_INIT();
    unsigned char* buffer = __AFL_FUZZ_TESTCASE_BUF;
    while (__AFL_LOOP(10000)) {
        std::size_t length = static_cast<std::size_t>(__AFL_FUZZ_TESTCASE_LEN);
        check_one(std::string_view(reinterpret_cast<const char*>(buffer), length));
    }
    return 0;
}
#else
// Without AFL: reads one input from standard input.
int main() {
    std::string input;
    char chunk[65536];
    for (ssize_t got; (got = ::read(0, chunk, sizeof chunk)) > 0;) {
        input.append(chunk, static_cast<std::size_t>(got));
    }
    check_one(input);
    return 0;
}
#endif
