// The source application of a capture: the foreground application's name and its icon as a
// PNG data URL, looked up through the platform and best effort throughout.
#pragma once

#include <optional>
#include <string>

#include "platform/api/source_app.h"

namespace tavrinel::capture {

struct AppOrigin {
    std::optional<std::string> name;
    std::optional<std::string> icon_data_url;
};

// The display name when it has a character that is not whitespace (kept untrimmed), else the
// executable's file name; the icon when its pixels can be encoded. Never fails.
AppOrigin foreground_app_origin(platform::SourceApp& source_app);

}  // namespace tavrinel::capture
