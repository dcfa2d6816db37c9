// Frame parsing and message assembly; lengths are checked, and the budget taken, before any
// payload is buffered beyond the frame limit.
#include "sync_server/websocket_frames.h"

#include <algorithm>

#include "common/utf8.h"

namespace tavrinel::sync_server {
namespace {

bool is_control(std::uint8_t opcode) {
    // Opcodes 0x8 to 0xF are control frames in RFC 6455.
    return (opcode & 0x8) != 0;
}

bool is_known(std::uint8_t opcode) {
    // Continuation, text, binary, close, ping and pong; every other opcode fails the connection.
    return opcode == 0x0 || opcode == 0x1 || opcode == 0x2 || opcode == 0x8 || opcode == 0x9 ||
           opcode == 0xA;
}

}  // namespace

void WsMessageAssembler::set_message_limit(std::uint64_t bytes) {
    // Callers can lower the limit but never raise it above kMaxMessageBytes.
    message_limit_ = std::min(bytes, kMaxMessageBytes);
}

void WsMessageAssembler::append(std::span<const std::uint8_t> bytes) {
    append(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void WsMessageAssembler::append(std::string_view bytes) {
    // next() has taken what it could; only the partial frame after it is moved to the front.
    if (consumed_ > 0) {
        // Compacting happens once per append instead of once per frame, so next() can take several
        // frames without moving the buffer.
        buffer_.erase(0, consumed_);
        consumed_ = 0;
    }
    buffer_.append(bytes);
}

void WsMessageAssembler::take(std::size_t frame_bytes) {
    consumed_ += frame_bytes;
    // Frames are taken by advancing consumed_; the storage is reset only when every buffered byte
    // has been taken.
    if (consumed_ == buffer_.size()) {
        // A buffer grown for a large frame is not kept once it is empty.
        if (buffer_.capacity() > kKeptBufferBytes)
            buffer_ = std::string();
        else
            buffer_.clear();
        consumed_ = 0;
    }
}

Result<std::optional<WsEvent>> WsMessageAssembler::next() {
    for (;;) {
        std::string_view rest = std::string_view(buffer_).substr(consumed_);
        // Fewer than 2 bytes hold no complete header; none means the caller should append more
        // bytes.
        if (rest.size() < 2)
            return std::optional<WsEvent>();
        auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(rest[i]); };
        bool fin = (byte(0) & 0x80) != 0;
        std::uint8_t opcode = byte(0) & 0x0F;
        if ((byte(0) & 0x70) != 0)
            return fail("reserved bits are set");
        if (!is_known(opcode))
            return fail("unknown opcode " + std::to_string(opcode));
        // Client frames must be masked under RFC 6455.
        if ((byte(1) & 0x80) == 0)
            return fail("client frame is not masked");
        std::uint64_t length = byte(1) & 0x7F;
        std::size_t header = 2;
        // 126 means a 16-bit big-endian length follows (bytes 0x01 0x00 give 256); 127 means a
        // 64-bit length follows.
        if (length == 126) {
            if (rest.size() < 4)
                return std::optional<WsEvent>();
            length = (std::uint64_t{byte(2)} << 8) | byte(3);
            header = 4;
        } else if (length == 127) {
            if (rest.size() < 10)
                return std::optional<WsEvent>();
            length = 0;
            for (std::size_t i = 2; i < 10; ++i)
                length = (length << 8) | byte(i);
            // RFC 6455 requires the top bit of a 64-bit length to be zero.
            if ((length >> 63) != 0)
                return fail("frame length has its most significant bit set");
            header = 10;
        }
        if (is_control(opcode) && (!fin || length > 125))
            return fail("control frame is fragmented or longer than 125 bytes");
        // This rejects an oversized frame from its header alone, before any payload is buffered.
        if (length > kMaxFrameBytes)
            return fail("frame of " + std::to_string(length) + " bytes is over the limit");
        if (opcode == 0x0 && !open_kind_)
            return fail("continuation frame without a message to continue");
        if ((opcode == 0x1 || opcode == 0x2) && open_kind_)
            return fail("new data frame inside a fragmented message");
        if (!is_control(opcode)) {
            // The check runs before the payload has arrived, on the message's size so far plus
            // this frame: 3000 bytes buffered and a 2000-byte frame give 5000. A repeated call for
            // the same incomplete frame takes nothing more, because grow_to only takes the
            // difference from what the share already holds.
            const std::uint64_t message_bytes = open_data_.size() + length;
            if (message_bytes > message_limit_)
                return fail("message is over the limit of " + std::to_string(message_limit_) +
                            " bytes");
            if (!share_.grow_to(message_bytes))
                return fail("unfinished messages of all connections are over " +
                            std::to_string(share_.limit()) + " bytes");
        }
        // Header, 4 mask bytes and payload: a 300-byte payload with a 4-byte header needs 308
        // bytes.
        std::size_t total = header + 4 + static_cast<std::size_t>(length);
        if (rest.size() < total)
            return std::optional<WsEvent>();
        const std::uint8_t mask[4] = {byte(header), byte(header + 1), byte(header + 2),
                                      byte(header + 3)};
        std::string_view masked = rest.substr(header + 4, static_cast<std::size_t>(length));
        // Each payload byte is XORed with mask byte i % 4.
        auto unmask_into = [&](std::string& out) {
            std::size_t start = out.size();
            out.append(masked);
            for (std::size_t i = 0; i < masked.size(); ++i)
                out[start + i] =
                    static_cast<char>(static_cast<std::uint8_t>(out[start + i]) ^ mask[i % 4]);
        };
        // Control frames may come between fragments; they are returned at once and leave the open
        // message as it is.
        if (is_control(opcode)) {
            WsEvent event;
            event.kind = opcode == 0x8   ? WsEvent::Kind::close
                         : opcode == 0x9 ? WsEvent::Kind::ping
                                         : WsEvent::Kind::pong;
            unmask_into(event.data);
            take(total);
            return std::optional<WsEvent>(std::move(event));
        }
        if (opcode != 0x0)
            open_kind_ = opcode == 0x1 ? WsEvent::Kind::text : WsEvent::Kind::binary;
        unmask_into(open_data_);
        take(total);
        // A non-final fragment is taken, and the loop moves on to the next buffered frame.
        if (!fin)
            continue;
        WsEvent event{*open_kind_, std::move(open_data_)};
        open_kind_.reset();
        // Assigning an empty string leaves the moved-from buffer in a defined, empty state for the
        // next message.
        open_data_ = std::string();
        // The finished message no longer counts against the shared budget.
        share_.release();
        // UTF-8 is checked on the whole message, because a character may be split across
        // fragments.
        if (event.kind == WsEvent::Kind::text && !is_valid_utf8(event.data))
            return fail("text message is not valid UTF-8");
        return std::optional<WsEvent>(std::move(event));
    }
}

std::string ws_frame(WsOpcode opcode, std::string_view payload) {
    std::string frame = ws_frame_head(opcode, payload.size());
    frame.append(payload);
    return frame;
}

std::string ws_frame_head(WsOpcode opcode, std::uint64_t length) {
    std::string frame;
    // The FIN bit is always set and no mask bit is written: the server sends each message as one
    // unmasked frame.
    frame.push_back(static_cast<char>(0x80 | static_cast<std::uint8_t>(opcode)));
    // Lengths below 126 fit in the second byte; up to 65535 they follow 126 in 2 bytes; otherwise
    // they follow 127 in 8 bytes, so 70000 is written as 127 and then 8 big-endian bytes.
    if (length < 126) {
        frame.push_back(static_cast<char>(length));
    } else if (length <= 0xFFFF) {
        frame.push_back(static_cast<char>(126));
        frame.push_back(static_cast<char>(length >> 8));
        frame.push_back(static_cast<char>(length & 0xFF));
    } else {
        frame.push_back(static_cast<char>(127));
        for (int shift = 56; shift >= 0; shift -= 8)
            frame.push_back(static_cast<char>((length >> shift) & 0xFF));
    }
    return frame;
}

}  // namespace tavrinel::sync_server
