// The paste worker: one detached thread per paste that focuses the target window and sends
// Ctrl+V or types the text, then brings the program's window back when asked to.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "capture/paste/paste_turns.h"
#include "common/result.h"
#include "platform/api/app.h"
#include "platform/api/desktop.h"
#include "platform/api/key_input.h"

namespace tavrinel::capture::paste {

inline constexpr const char* kNoPreviousWindowMessage =
    "There is no previously focused app to paste into yet.";
inline constexpr const char* kPreviousWindowGoneMessage =
    "The previous app window is no longer available for paste.";

inline constexpr std::chrono::milliseconds kBeforeFocusDelay{90};
inline constexpr std::chrono::milliseconds kAfterFocusDelay{70};
// A window manager may carry the activation out later still: the keys wait for it that long.
inline constexpr std::chrono::milliseconds kFocusTakenLimit{1000};
inline constexpr std::chrono::milliseconds kFocusPollInterval{10};
inline constexpr std::chrono::milliseconds kBetweenBatchesDelay{4};
inline constexpr std::chrono::milliseconds kBeforeReshowDelay{110};

// The services a worker uses. They must outlive every worker (backends live to process end).
struct PasteServices {
    platform::App& app;
    platform::Desktop& desktop;
    platform::KeyInput& keys;
};

struct PasteJob {
    // Typed when present; otherwise Ctrl+V is sent.
    std::optional<std::string> text;
    platform::WindowHandle target_window = 0;
    // When true, `reshow_main_window` is posted to the main thread after the keys.
    bool keep_window_open = false;
    std::function<void()> reshow_main_window;
};

// The remembered window, or kNoPreviousWindowMessage when there is none and
// kPreviousWindowGoneMessage when it no longer exists.
Result<platform::WindowHandle> check_previous_window(platform::Desktop& desktop,
                                                     std::optional<platform::WindowHandle> window);

// The worker body. `turn` is released once the keys are sent or the job ends early.
void run_paste_job(const PasteServices& services, PasteJob job, PasteTurns::Turn turn);

// Start a detached worker for the job and return at once. A thread that cannot be started
// drops the job (and its turn).
void queue_clipboard_paste(const PasteServices& services, PasteTurns::Turn turn,
                           platform::WindowHandle target, bool keep_window_open,
                           std::function<void()> reshow_main_window);
void queue_direct_typing(const PasteServices& services, PasteTurns::Turn turn,
                         platform::WindowHandle target, bool keep_window_open, std::string text,
                         std::function<void()> reshow_main_window);

}  // namespace tavrinel::capture::paste
