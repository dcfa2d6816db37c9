// Fuzz harness for the phone message reader: every input must give a message or an error with
// its line and column, and every message that reads must write out and read back unchanged.
// Violations abort.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "sync_server/sync_message_reader.h"
#include "sync_server/sync_message_writer.h"

namespace {

using namespace tavrinel::sync_server;

void check_one(std::string_view text) {
    tavrinel::Result<SyncMessage> message = parse_sync_message(text);
    if (!message) {
        if (message.error().find(" at line ") == std::string::npos)
            std::abort();
        return;
    }
    std::string written = write_sync_message(*message);
    tavrinel::Result<SyncMessage> again = parse_sync_message(written);
    if (!again || !(*again == *message))
        std::abort();
    if (write_sync_message(*again) != written)
        std::abort();
}

}  // namespace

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
