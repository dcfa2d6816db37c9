// The link opener: hands addresses to the system's default handler through GIO, never through
// a shell, and shows files in the file manager.
#pragma once

#include "platform/api/opener.h"

namespace tavrinel::platform::linux_host {

class GioOpener : public Opener {
  public:
    Status open_url(std::string_view url) override;
    Status reveal_item_in_dir(std::string_view path) override;
};

}  // namespace tavrinel::platform::linux_host
