// RFC 6455 framing, server side, without any I/O: client frames are parsed and assembled into
// messages under the limits (16 MiB a frame, 64 MiB a message); server frames are built.
//
// Invariants of the assembler:
//  1. Every client frame is masked, has no reserved bit set and a known opcode.
//  2. Control frames (close, ping, pong) are final, at most 125 bytes, and may come between
//     the fragments of a data message.
//  3. A continuation frame belongs to an open data message; a new data frame never opens
//     while one is open.
//  4. A text message is valid UTF-8 once complete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/result.h"

namespace tavrinel::sync_server {

inline constexpr std::uint64_t kMaxFrameBytes = 16ull << 20;
inline constexpr std::uint64_t kMaxMessageBytes = 64ull << 20;

enum class WsOpcode : std::uint8_t {
    continuation = 0x0,
    text = 0x1,
    binary = 0x2,
    close = 0x8,
    ping = 0x9,
    pong = 0xA
};

struct WsEvent {
    enum class Kind { text, binary, close, ping, pong };
    Kind kind = Kind::text;
    std::string data;
};

class WsMessageAssembler {
  public:
    // Adds received bytes.
    void append(std::span<const std::uint8_t> bytes);
    void append(std::string_view bytes);
    // The next complete message or control frame, none when more bytes are needed, or the
    // protocol violation that ends the connection.
    Result<std::optional<WsEvent>> next();
    // Bytes held but not yet consumed (a partial frame).
    std::size_t buffered() const { return buffer_.size() - consumed_; }

  private:
    std::string buffer_;
    std::size_t consumed_ = 0;
    std::optional<WsEvent::Kind> open_kind_;
    std::string open_data_;
};

// One unmasked server frame with FIN set.
std::string ws_frame(WsOpcode opcode, std::string_view payload);

}  // namespace tavrinel::sync_server
