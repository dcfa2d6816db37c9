// The operating system's cryptographically secure random generator.
// Used for pairing tokens and password salts; never a seeded generator of our own.
#pragma once

#include <cstdint>
#include <span>

#include "common/result.h"

namespace tavrinel::platform {

class Random {
  public:
    virtual ~Random() = default;

    // Fills `out` completely, or fails with the system's message.
    virtual Status fill(std::span<std::uint8_t> out) = 0;
};

}  // namespace tavrinel::platform
