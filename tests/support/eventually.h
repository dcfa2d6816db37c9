// Waiting on a condition instead of on the clock: polls until the condition holds, bounded
// only by a generous limit that a working machine never reaches, however busy it is.
#pragma once

#include <chrono>
#include <functional>

namespace tavrinel::test {

// The bound of every wait on another process or thread; reached only when something is broken.
inline constexpr std::chrono::milliseconds kPatience{60000};

// True once `condition` holds; false when it still does not after `limit`.
bool eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds limit = kPatience);

}  // namespace tavrinel::test
