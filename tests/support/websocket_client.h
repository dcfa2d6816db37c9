// A minimal WebSocket client on 127.0.0.1 for tests and benchmarks of the phone server: it sends
// masked frames (or raw bytes) and reads whole frames; every read waits at most 10 s.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavrinel::test {

class WebSocketClient {
  public:
    // Connects from `source` (another loopback address such as "127.0.0.2" stands for another
    // host) to 127.0.0.1:`port`.
    explicit WebSocketClient(std::uint16_t port, const char* source = "127.0.0.1");
    ~WebSocketClient();
    WebSocketClient(const WebSocketClient&) = delete;
    WebSocketClient& operator=(const WebSocketClient&) = delete;

    struct Frame {
        int opcode = -1;  // -1: the connection ended
        std::string payload;
    };

    // One frame with the FIN/opcode byte `first`; 64-bit length from 126 bytes on.
    static std::string frame(std::uint8_t first, std::string_view payload, bool masked = true);

    bool connected() const { return connected_; }
    bool send_raw(std::string_view bytes);
    // The opening handshake with the RFC's sample key, `then` sent in the same write; true on
    // the expected 101 answer.
    bool handshake(std::string_view then = {});
    bool send_text(std::string_view text) { return send_raw(frame(0x81, text)); }
    Frame read_frame();
    // The next frame read in pieces and not kept: its opcode (-1 when the connection ended or
    // `patience` passed), size, first `head_bytes` of payload and an FNV-1a digest of all of
    // it. For replies too large to hold, or that come late.
    struct FrameDigest {
        int opcode = -1;
        std::uint64_t size = 0;
        std::string head;
        std::uint64_t digest = 0;
    };
    FrameDigest read_frame_digest(std::size_t head_bytes, std::chrono::seconds patience);
    // Sends `text` and gives the next frame's payload (empty when the connection ended).
    std::string ask(std::string_view text);
    // The bytes that come until the server ends the connection (or a 10 s read wait runs
    // out), unparsed: an HTTP answer to a refused connection.
    std::string read_to_end();
    // True when the server ended the connection (after at most a close frame); false when it
    // is still open after the 10 s read wait.
    bool ended();

  private:
    bool read_exact(std::uint8_t* out, std::size_t n);
    // As read_exact, going on after receive timeouts until `deadline`.
    bool read_until(std::uint8_t* out, std::size_t n,
                    std::chrono::steady_clock::time_point deadline);
    int fd_ = -1;
    bool connected_ = false;
    bool timed_out_ = false;
};

}  // namespace tavrinel::test
