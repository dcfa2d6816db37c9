// Launch messages: the NUL-separated fields and their length-prefixed frame.
#include "platform/linux/launch_message.h"

#include <algorithm>

namespace tavrinel::platform::linux_host {

namespace {

// Size of the little-endian length in front of each message.
constexpr std::size_t kHeaderBytes = 4;

}  // namespace

// Every field, the last included, ends in NUL, so "/home" with {"-a"} gives "/home\0-a\0". The
// message is therefore never empty and always ends in NUL, as decode_launch requires.
std::string encode_launch(const std::string& working_dir, const std::vector<std::string>& args) {
    std::string message = working_dir;
    message.push_back('\0');
    for (const std::string& arg : args) {
        message += arg;
        message.push_back('\0');
    }
    return message;
}

// Because the last byte is NUL, find always succeeds inside the loop. Empty fields survive, so
// "a\0\0" gives {"a", ""}; the first field is the working folder.
Result<std::vector<std::string>> decode_launch(const std::string& message) {
    if (message.empty() || message.back() != '\0')
        return fail("malformed launch message");
    std::vector<std::string> fields;
    size_t start = 0;
    while (start < message.size()) {
        const size_t end = message.find('\0', start);
        fields.push_back(message.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

// The length goes lowest byte first: a 258-byte message gets the header 02 01 00 00.
std::string frame_launch(const std::string& message) {
    const auto size = static_cast<std::uint32_t>(message.size());
    std::string frame = {static_cast<char>(size), static_cast<char>(size >> 8),
                         static_cast<char>(size >> 16), static_cast<char>(size >> 24)};
    return frame + message;
}

LaunchFrameReader::State LaunchFrameReader::feed(std::string_view bytes) {
    // Once complete or invalid, later bytes change nothing and the same state is returned.
    if (state_ != State::kNeedMore)
        return state_;
    // The header may arrive split over calls; bytes after it in the same call go to the message.
    if (header_.size() < kHeaderBytes) {
        const std::size_t take = std::min(kHeaderBytes - header_.size(), bytes.size());
        header_.append(bytes.substr(0, take));
        bytes.remove_prefix(take);
        if (header_.size() < kHeaderBytes)
            return state_;
        const auto byte = [this](std::size_t i) {
            return static_cast<std::uint32_t>(static_cast<std::uint8_t>(header_[i]));
        };
        expected_ = byte(0) | (byte(1) << 8) | (byte(2) << 16) | (byte(3) << 24);
        // An oversized length is rejected before any message bytes are buffered.
        if (expected_ > kMaxLaunchMessageBytes)
            return state_ = State::kInvalid;
    }
    // substr caps at the bytes still missing, so anything past the message is dropped. A zero
    // length completes as soon as the header is in.
    message_.append(bytes.substr(0, expected_ - message_.size()));
    if (message_.size() == expected_)
        state_ = State::kComplete;
    return state_;
}

}  // namespace tavrinel::platform::linux_host
