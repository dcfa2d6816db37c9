/*
 * Speaks the client side of WebSocket over a blocking TCP socket to 127.0.0.1. The constructor
 * sets a 10 s receive timeout, so any single recv wait ends. handshake must come first, and it
 * leaves any frame bytes that follow the answer for read_frame or read_frame_digest. read_exact
 * records in timed_out_ whether its last failure was that timeout, which lets ended tell a closed
 * connection from a silent one. read_until retries those timeouts up to a caller's deadline.
 */
#include "support/websocket_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tavrinel::test {

// Binding to `source` before connect picks the local address the server sees. Failures of socket,
// bind and inet_pton are not checked; only connect's result is kept, in connected_.
WebSocketClient::WebSocketClient(std::uint16_t port, const char* source) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, source, &from.sin_addr);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    // SO_RCVTIMEO makes a recv that has waited 10 s fail with EAGAIN or EWOULDBLOCK, which
    // read_exact reports through timed_out_.
    timeval timeout{10, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
}

WebSocketClient::~WebSocketClient() {
    ::close(fd_);
}

std::string WebSocketClient::frame(std::uint8_t first, std::string_view payload, bool masked) {
    std::string out(1, static_cast<char>(first));
    const std::uint8_t mask_bit = masked ? 0x80 : 0;
    // Lengths up to 125 go in the second byte. From 126 on, the marker 127 is followed by the
    // length as 8 big-endian bytes: a masked 300-byte payload gives 0xFF, then 00 00 00 00 00 00
    // 01 2C.
    if (payload.size() < 126) {
        out.push_back(static_cast<char>(mask_bit | payload.size()));
    } else {
        out.push_back(static_cast<char>(mask_bit | 127));
        for (int shift = 56; shift >= 0; shift -= 8)
            out.push_back(static_cast<char>((payload.size() >> shift) & 0xFF));
    }
    // The same fixed mask key is used for every frame, and payload byte i is XORed with mask[i %
    // 4].
    const char mask[4] = {0x12, 0x34, 0x56, 0x78};
    if (masked)
        out.append(mask, 4);
    for (std::size_t i = 0; i < payload.size(); ++i)
        out.push_back(masked ? static_cast<char>(payload[i] ^ mask[i % 4]) : payload[i]);
    return out;
}

bool WebSocketClient::send_raw(std::string_view bytes) {
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
}

bool WebSocketClient::handshake(std::string_view then) {
    send_raw(
        std::string(
            "GET /sync HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n") +
        std::string(then));
    std::string head;
    // Reading one byte at a time stops exactly at the blank line, so bytes the server sends right
    // after the 101 answer stay in the socket for the frame readers.
    while (head.find("\r\n\r\n") == std::string::npos) {
        char c;
        if (::recv(fd_, &c, 1, 0) != 1)
            return false;
        head.push_back(c);
    }
    return head.starts_with("HTTP/1.1 101") &&
           head.find("Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=") != std::string::npos;
}

WebSocketClient::Frame WebSocketClient::read_frame() {
    std::uint8_t head[2];
    if (!read_exact(head, 2))
        return {};
    // The mask bit and any mask key are not read; only the opcode nibble and the 7-bit length are
    // used. A length of 126 means a 2-byte big-endian length follows and 127 an 8-byte one, so 126
    // followed by 0x01 0x00 gives 256.
    std::uint64_t length = head[1] & 0x7F;
    if (length == 126 || length == 127) {
        std::uint8_t ext[8];
        const std::size_t n = length == 126 ? 2 : 8;
        if (!read_exact(ext, n))
            return {};
        length = 0;
        for (std::size_t i = 0; i < n; ++i)
            length = (length << 8) | ext[i];
    }
    Frame f{head[0] & 0x0F, std::string(length, '\0')};
    if (!read_exact(reinterpret_cast<std::uint8_t*>(f.payload.data()), length))
        return {};
    return f;
}

WebSocketClient::FrameDigest WebSocketClient::read_frame_digest(std::size_t head_bytes,
                                                                std::chrono::seconds patience) {
    // One deadline covers the whole frame. The payload is read in 1 MiB pieces into one reused
    // buffer, so a 3 MiB frame takes three pieces and is never held whole.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    std::uint8_t head[2];
    if (!read_until(head, 2, deadline))
        return {};
    std::uint64_t length = head[1] & 0x7F;
    if (length == 126 || length == 127) {
        std::uint8_t ext[8];
        const std::size_t n = length == 126 ? 2 : 8;
        if (!read_until(ext, n, deadline))
            return {};
        length = 0;
        for (std::size_t i = 0; i < n; ++i)
            length = (length << 8) | ext[i];
    }
    FrameDigest frame{head[0] & 0x0F, length, {}, 0xcbf29ce484222325ull};
    std::string piece(std::size_t{1} << 20, '\0');
    for (std::uint64_t left = length; left > 0;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, piece.size()));
        if (!read_until(reinterpret_cast<std::uint8_t*>(piece.data()), n, deadline))
            return {};
        if (frame.head.size() < head_bytes)
            frame.head.append(piece.data(), std::min(n, head_bytes - frame.head.size()));
        for (std::size_t i = 0; i < n; ++i) {
            frame.digest ^= static_cast<std::uint8_t>(piece[i]);
            frame.digest *= 0x100000001b3ull;
        }
        left -= n;
    }
    return frame;
}

std::string WebSocketClient::ask(std::string_view text) {
    if (!send_text(text))
        return {};
    return read_frame().payload;
}

std::string WebSocketClient::read_to_end() {
    std::string bytes;
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return bytes;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
}

// A close frame (opcode 8) is skipped once. The answer is true only when the following read fails
// by end of stream or by an error other than the receive timeout.
bool WebSocketClient::ended() {
    timed_out_ = false;
    Frame f = read_frame();
    if (f.opcode == 8)
        f = read_frame();
    return f.opcode == -1 && !timed_out_;
}

bool WebSocketClient::read_exact(std::uint8_t* out, std::size_t n) {
    while (n > 0) {
        const ssize_t got = ::recv(fd_, out, n, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            timed_out_ = got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
            return false;
        }
        out += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

// Each recv still waits up to 10 s, so the deadline is only checked when one returns. With 25 s of
// patience and a silent peer, the waits end at 10, 20 and 30 s, and the read fails after about 30
// s.
bool WebSocketClient::read_until(std::uint8_t* out, std::size_t n,
                                 std::chrono::steady_clock::time_point deadline) {
    while (n > 0) {
        const ssize_t got = ::recv(fd_, out, n, 0);
        if (got < 0 && (errno == EINTR || ((errno == EAGAIN || errno == EWOULDBLOCK) &&
                                           std::chrono::steady_clock::now() < deadline)))
            continue;
        if (got <= 0)
            return false;
        out += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace tavrinel::test
