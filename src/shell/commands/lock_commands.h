// Bodies of the lock commands: "set_clip_lock" with the master password, and the unlocks
// through the system's consent check with its availability ("unlock_clip_biometric",
// "unlock_clips_biometric", "check_biometric_availability"; async).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "platform/api/platform.h"
#include "shell/app_state.h"
#include "shell/commands/command.h"

namespace tavrinel::shell::commands {

// The password is wiped from memory once checked.
Result<Reply> set_clip_lock_body(std::reference_wrapper<platform::Platform> platform,
                                 const std::shared_ptr<AppState>& state, std::int64_t id,
                                 bool is_locked, std::optional<std::string> password);

// Prompts (started on the main thread, awaited on the blocking pool) and then unlocks.
Result<Reply> unlock_clip_biometric_body(std::reference_wrapper<platform::Platform> platform,
                                         const std::shared_ptr<AppState>& state, std::int64_t id);
Result<Reply> unlock_clips_biometric_body(std::reference_wrapper<platform::Platform> platform,
                                          const std::shared_ptr<AppState>& state,
                                          const std::vector<std::int64_t>& ids);

// {"available", "reason"}; never fails.
Result<Reply> check_biometric_availability_body(
    std::reference_wrapper<platform::Platform> platform);

}  // namespace tavrinel::shell::commands
