// Bodies of the async image commands: "extract_text_from_image" and "get_clip_image_data_url".
// Each hands its job to the blocking pool and waits for it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "common/result.h"
#include "platform/api/platform.h"
#include "shell/app_state.h"
#include "shell/commands/command.h"

namespace tavrinel::shell::commands {

// The recognised text, a string.
Result<Reply> extract_text_from_image_body(std::reference_wrapper<platform::Platform> platform,
                                           const std::shared_ptr<AppState>& state, std::int64_t id);
// A PNG data URL string, or null.
Result<Reply> get_clip_image_data_url_body(std::reference_wrapper<platform::Platform> platform,
                                           const std::shared_ptr<AppState>& state, std::int64_t id);

}  // namespace tavrinel::shell::commands
