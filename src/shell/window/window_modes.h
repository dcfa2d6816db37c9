// The three layouts of the window "main" (full, quick, compact), hiding it, and the
// "window-visibility-changed" event that follows every showing and hiding.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/result.h"
#include "platform/api/platform.h"

namespace tavrinel::shell::window {

enum class WindowMode : std::uint8_t { Quick = 0, Full = 1, Compact = 2 };

// "quick", "full" or "compact": the name stamped on the page.
std::string_view window_mode_name(WindowMode mode);

inline constexpr const char* kMainWindowLabel = "main";
inline constexpr const char* kMainWindowMissingMessage = "Main window is not available.";
inline constexpr const char* kWindowVisibilityEvent = "window-visibility-changed";

// The window "main", or kMainWindowMissingMessage. Never null on success.
Result<platform::Window*> main_window(platform::Platform& platform);
// The same as a pointer that may be null.
platform::Window* main_webview_window(platform::Platform& platform);

// Emits "window-visibility-changed" with the JSON boolean; the caller may drop the error.
Status emit_window_visibility(platform::Platform& platform, bool visible);

// Main thread only. Each returns the first hard error; the steps before it stay done.
Status apply_full_window_mode(platform::Platform& platform);
Status apply_quick_window_mode(platform::Platform& platform);
Status apply_compact_window_mode(platform::Platform& platform);

// Hides the window "main" and emits "window-visibility-changed" false (error dropped).
Status hide_main_window(platform::Platform& platform);

}  // namespace tavrinel::shell::window
