// What a later launch hands to the running instance: its working folder and arguments,
// NUL-terminated each, sent behind a 4-byte little-endian length.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace tavrinel::platform::linux_host {

// Longest message a listener takes.
inline constexpr std::uint32_t kMaxLaunchMessageBytes = 1 << 20;

// The message of a launch: working folder and arguments, NUL-terminated each.
std::string encode_launch(const std::string& working_dir, const std::vector<std::string>& args);
// Splits a message; fails on one that is not made of NUL-terminated fields.
Result<std::vector<std::string>> decode_launch(const std::string& message);

// The message behind its length, as it goes over the socket.
std::string frame_launch(const std::string& message);

// Collects one framed message from bytes in the pieces they arrive in.
class LaunchFrameReader {
  public:
    enum class State { kNeedMore, kComplete, kInvalid };

    // Takes the next bytes. kInvalid once the length is over kMaxLaunchMessageBytes; bytes
    // after a complete message are ignored.
    State feed(std::string_view bytes);
    // The message, once feed has said kComplete.
    const std::string& message() const { return message_; }

  private:
    std::string header_;
    std::string message_;
    std::uint32_t expected_ = 0;
    State state_ = State::kNeedMore;
};

}  // namespace tavrinel::platform::linux_host
