// Fuzz harness for the WebSocket frame parser: the input arrives in pieces whose sizes the input
// itself picks; every event must keep the limits and text must be valid UTF-8. Violations abort.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/utf8.h"
#include "sync_server/websocket_frames.h"

namespace {

using namespace tavrinel::sync_server;

void check_event(const WsEvent& event) {
    bool control = event.kind == WsEvent::Kind::close || event.kind == WsEvent::Kind::ping ||
                   event.kind == WsEvent::Kind::pong;
    if (control && event.data.size() > 125)
        std::abort();
    if (event.data.size() > kMaxMessageBytes)
        std::abort();
    if (event.kind == WsEvent::Kind::text && !tavrinel::is_valid_utf8(event.data))
        std::abort();
}

void check_one(std::string_view input) {
    if (input.empty())
        return;
    // The first byte sets the piece size (1..256), so splits inside headers are reached.
    std::size_t piece = static_cast<std::size_t>(static_cast<std::uint8_t>(input[0])) + 1;
    input.remove_prefix(1);
    WsMessageAssembler assembler;
    while (!input.empty()) {
        std::string_view part = input.substr(0, piece);
        input.remove_prefix(part.size());
        assembler.append(part);
        for (;;) {
            tavrinel::Result<std::optional<WsEvent>> event = assembler.next();
            if (!event)
                return;  // a protocol violation ends the connection
            if (!*event)
                break;
            check_event(**event);
        }
        if (assembler.buffered() > kMaxFrameBytes + 14)
            std::abort();
    }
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
