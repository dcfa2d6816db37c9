// RFC 6455 framing, server side, without any I/O: client frames are parsed and assembled into
// messages under the limits (16 MiB a frame, 64 MiB a message, or less as the connection sets);
// server frames are built.
//
// Invariants of the assembler:
//  1. Every client frame is masked, has no reserved bit set and a known opcode.
//  2. Control frames (close, ping, pong) are final, at most 125 bytes, and may come between
//     the fragments of a data message.
//  3. A continuation frame belongs to an open data message; a new data frame never opens
//     while one is open.
//  4. A text message is valid UTF-8 once complete.
//  5. Bytes of frames already taken are not kept: what the assembler holds is at most the
//     frame being received and the message being assembled.
//  6. A data message holds a share of the budget (when there is one) as large as its bytes so
//     far plus the frame being received, from that frame's header until the message is complete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/result.h"
#include "sync_server/websocket_budget.h"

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
    WsMessageAssembler() = default;
    // Unfinished messages take their bytes from `budget`, shared with other assemblers.
    explicit WsMessageAssembler(std::shared_ptr<WsByteBudget> budget) : share_(std::move(budget)) {}

    // The largest message accepted from now on (kMaxMessageBytes at most, and by default).
    void set_message_limit(std::uint64_t bytes);
    // Adds received bytes.
    void append(std::span<const std::uint8_t> bytes);
    void append(std::string_view bytes);
    // The next complete message or control frame, none when more bytes are needed, or the
    // protocol violation that ends the connection.
    Result<std::optional<WsEvent>> next();
    // Bytes held but not yet consumed (a partial frame).
    std::size_t buffered() const { return buffer_.size() - consumed_; }
    // Bytes kept in memory: received bytes not yet released and the message assembled so far.
    std::size_t held_bytes() const { return buffer_.size() + open_data_.size(); }

  private:
    // Capacity that an emptied receive buffer keeps: a few socket reads.
    static constexpr std::size_t kKeptBufferBytes = std::size_t{256} * 1024;
    // Marks `frame_bytes` more of the buffer as taken.
    void take(std::size_t frame_bytes);

    std::string buffer_;
    std::size_t consumed_ = 0;
    std::optional<WsEvent::Kind> open_kind_;
    std::string open_data_;
    std::uint64_t message_limit_ = kMaxMessageBytes;
    WsBudgetShare share_;
};

// One unmasked server frame with FIN set.
std::string ws_frame(WsOpcode opcode, std::string_view payload);
// The head of that frame alone (FIN, opcode and length), for a payload sent after it.
std::string ws_frame_head(WsOpcode opcode, std::uint64_t length);

}  // namespace tavrinel::sync_server
