// The settings the clipboard monitor reads, copied out of the desktop settings by the shell,
// so that capture does not depend on the shell's settings model.
#pragma once

#include <cstdint>
#include <functional>

#include "common/result.h"

namespace tavrinel::capture {

struct CaptureSettings {
    bool app_origin_tracking_enabled = false;
    bool sensitive_clips_enabled = false;
    bool auto_lock_sensitive_clips = false;
    bool master_password_set = false;
    bool clip_expiry_enabled = false;
    std::uint32_t clip_expiry_days = 0;
    std::uint32_t clip_storage_limit = 0;
};

// A snapshot of the live settings; fails with the lock's message when the settings lock is
// poisoned.
using CaptureSettingsSource = std::function<Result<CaptureSettings>()>;

}  // namespace tavrinel::capture
