// Fuzz harness for the WebSocket frame parser: the input arrives in pieces whose sizes the input
// itself picks; every event must keep the limits and text must be valid UTF-8. Violations abort.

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

#include "fuzz_main.h"
