// Optical character recognition of one encoded image.
// Blocking: callers run it on the blocking pool.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "common/result.h"

namespace tavrinel::platform {

class TextRecognizer {
  public:
    virtual ~TextRecognizer() = default;

    // The text found in `encoded_image` (PNG, JPEG or BMP), empty when there is none; an
    // error with the engine's own message (no prefix) when decoding or recognition failed.
    virtual Result<std::string> recognize(std::span<const std::uint8_t> encoded_image) = 0;
};

}  // namespace tavrinel::platform
