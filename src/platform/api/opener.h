// Hands addresses and files to the system's default handlers.
// Checking which addresses may be opened is the caller's job.
#pragma once

#include <string_view>

#include "common/result.h"

namespace tavrinel::platform {

class Opener {
  public:
    virtual ~Opener() = default;

    // Opens `url` with the system's handler for its scheme; returns without waiting for it.
    virtual Status open_url(std::string_view url) = 0;
    // Shows the file at `path` selected in the system's file manager.
    virtual Status reveal_item_in_dir(std::string_view path) = 0;
};

}  // namespace tavrinel::platform
