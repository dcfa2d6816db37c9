// The handshake waits for bytes against one deadline; bytes after the request head are the first
// frame bytes and go to the assembler.
#include "sync_server/websocket_connection.h"

#include <array>
#include <cstdint>

#include "sync_server/websocket_handshake.h"

namespace tavrinel::sync_server {
namespace {

// Texts up to 1 MiB (1,048,576 bytes) are copied behind their frame head and sent with one
// send_all; longer ones are sent as head and payload separately.
constexpr std::size_t kCopiedTextBytes = std::size_t{1} << 20;

// A view of the text's own bytes with no copy; the text must outlive the span.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

Result<WebSocketConnection> WebSocketConnection::accept(TcpSocket socket,
                                                        std::shared_ptr<WsByteBudget> budget,
                                                        std::chrono::milliseconds timeout) {
    // One deadline covers the whole head, so a peer sending bytes slowly cannot stretch the
    // handshake: each wait gets only the time left.
    auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string received;
    std::size_t head_end = std::string::npos;
    std::array<std::uint8_t, 4096> chunk{};
    while (head_end == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // duration_cast truncates, so less than a millisecond left already counts as reaching the
        // deadline.
        if (left.count() <= 0)
            return fail("no complete upgrade request within " + std::to_string(timeout.count()) +
                        " ms");
        TAVRINEL_TRY(bool readable, socket.wait_readable(left));
        // Nothing came in the time left; the loop recomputes the time left and then fails at the
        // check above.
        if (!readable)
            continue;
        TAVRINEL_TRY(std::optional<std::size_t> got, socket.receive(chunk));
        // The receive timeout ran out; the loop tries again while the deadline allows.
        if (!got)
            continue;
        if (*got == 0)
            return fail("the connection closed during the handshake");
        received.append(reinterpret_cast<const char*>(chunk.data()), *got);
        head_end = received.find("\r\n\r\n");
        // Once the blank line is found only the head counts, so frame bytes that arrive right
        // after it are not held against kMaxHandshakeBytes: 5000 bytes received with the head
        // ending at 3000 counts 3000.
        std::size_t head_size = head_end == std::string::npos ? received.size() : head_end + 4;
        if (head_size > kMaxHandshakeBytes) {
            (void)socket.send_all(bytes_of(kHandshakeRefusal));
            return fail("the upgrade request is over " + std::to_string(kMaxHandshakeBytes) +
                        " bytes");
        }
    }
    HandshakeAnswer answer =
        websocket_handshake_answer(std::string_view(received).substr(0, head_end + 4));
    if (answer.refusal) {
        (void)socket.send_all(bytes_of(answer.response));
        return fail(std::move(*answer.refusal));
    }
    // A failed send of the acceptance fails the accept, and the socket is closed with it.
    TAVRINEL_CHECK(socket.send_all(bytes_of(answer.response)));
    WebSocketConnection connection(std::move(socket), std::move(budget));
    // Bytes after the head are the start of the first frames and must reach the assembler before
    // the first read().
    connection.assembler_.append(std::string_view(received).substr(head_end + 4));
    return connection;
}

void WebSocketConnection::refuse_for_lack_of_place(TcpSocket& socket) {
    (void)socket.send_all(bytes_of(kNoPlaceResponse));
}

Result<std::optional<WsEvent>> WebSocketConnection::read() {
    TAVRINEL_TRY(std::optional<WsEvent> event, assembler_.next());
    if (event)
        return event;
    // 64 KiB per receive, on the stack of each read().
    std::array<std::uint8_t, std::size_t{64} * 1024> chunk{};
    TAVRINEL_TRY(std::optional<std::size_t> got, socket_.receive(chunk));
    // The receive timeout ran out, so the caller regains control with no event.
    if (!got)
        return std::optional<WsEvent>();
    if (*got == 0)
        return fail("the connection closed without a close frame");
    assembler_.append(std::span<const std::uint8_t>(chunk.data(), *got));
    // If the frame is still incomplete after this one receive, none returns and a later read()
    // continues with the buffered bytes.
    return assembler_.next();
}

Status WebSocketConnection::send_text(std::string_view text) {
    // A large text is sent after its frame head rather than copied behind it.
    if (text.size() <= kCopiedTextBytes)
        return socket_.send_all(bytes_of(ws_frame(WsOpcode::text, text)));
    // A failed head send stops before any payload goes out.
    TAVRINEL_CHECK(socket_.send_all(bytes_of(ws_frame_head(WsOpcode::text, text.size()))));
    return socket_.send_all(bytes_of(text));
}

Status WebSocketConnection::send_pong(std::string_view payload) {
    return socket_.send_all(bytes_of(ws_frame(WsOpcode::pong, payload)));
}

Status WebSocketConnection::send_close() {
    return socket_.send_all(bytes_of(ws_frame(WsOpcode::close, {})));
}

}  // namespace tavrinel::sync_server
