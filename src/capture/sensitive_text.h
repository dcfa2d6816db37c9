// Whether a new text clip looks like a password, key or token, and when the monitor locks
// such clips automatically.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "capture/capture_settings.h"

namespace tavrinel::capture {

// The classifier. Bytes that are not valid UTF-8 are not sensitive.
bool is_sensitive_text(std::span<const std::uint8_t> bytes);
bool is_sensitive_text(std::string_view text);

// Automatic locking applies when sensitive clips and automatic locking are on, a master
// password is set, and the clip is not an image.
bool automatic_locking_applies(const CaptureSettings& settings, std::string_view content_type);

}  // namespace tavrinel::capture
