// The clipboard monitor: the one background thread that turns each new clipboard content into
// a stored clip, announces it with "clip-added" and applies retention every 300 s.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "capture/capture_settings.h"
#include "capture/clipboard_access.h"
#include "platform/api/app.h"
#include "platform/api/clipboard.h"
#include "platform/api/source_app.h"
#include "platform/api/system_io.h"
#include "store/clip_records.h"

namespace tavrinel::capture {

inline constexpr std::chrono::milliseconds kPollInterval{450};
inline constexpr std::chrono::seconds kRetentionInterval{300};

using LineSink = std::function<void(std::string_view line)>;
using MonotonicClock = std::function<std::chrono::steady_clock::time_point()>;

// Handed to the thread at start and owned by it. The platform services must outlive it.
struct ClipboardMonitorContext {
    platform::App* app = nullptr;
    platform::Clipboard* clipboard = nullptr;
    platform::SourceApp* source_app = nullptr;
    std::filesystem::path db_path;
    SharedClipboard clipboard_lock;
    SharedSuppressedHash suppressed_hash;
    // The live settings; `default_settings` stand in for retention when they cannot be read.
    CaptureSettingsSource settings;
    CaptureSettings default_settings;
    // Where standard-error lines go; when empty, standard error through `system_io`, which must
    // then be set.
    LineSink log_line;
    platform::SystemIo* system_io = nullptr;
    // Monotonic time for the retention schedule; the steady clock when empty.
    MonotonicClock now;
};

// The loop state and one poll of it (everything but the wait between polls), so that each
// step can be driven and observed on its own.
//
// Invariants:
//  1. last_seq is the sequence of the last content dealt with; Occupied and Failed reads
//     leave it, so that content is read again. An Unreadable read takes it: the same owner
//     would fail the same way, and the next owner brings a new sequence.
//  2. last_hash is the hash of the last content saved, skipped as our own, or found equal;
//     it is not set when a save stored nothing because of the image rule, and a content
//     marked secret clears it.
//  3. The clipboard lock and the suppressed-hash lock are never held together; the latter is
//     held across the save and the "clip-added" emit.
//  4. The clipboard is read without the clipboard lock, which is taken only to read the count
//     of our writes before and after the read; a read that a write of ours overlapped counts
//     as Occupied, so what it saw is never stored and the next poll reads the clipboard again.
class ClipboardMonitor {
  public:
    // Seeds last_hash with the hash of the first row of the history list.
    explicit ClipboardMonitor(ClipboardMonitorContext context);

    struct Poll {
        // The sequence number this poll saw; the wait that follows ends when it moves.
        std::uint32_t sequence = 0;
        // The clipboard lock was poisoned: wait the full interval before the next poll.
        bool lock_poisoned = false;
    };
    Poll poll_once();

    // How long to wait after `poll` for the sequence to move: kPollInterval while content is
    // still to be read (busy owner, failed read, poisoned lock, no counter), else until the
    // retention pass is due, so an idle clipboard wakes the thread only for that.
    std::chrono::milliseconds idle_wait(const Poll& poll) const;

    // Polls while `running` holds, waiting at most kPollInterval between polls for the
    // sequence to move; a stop is seen within one interval.
    void run_while(const std::atomic<bool>& running);
    // Polls forever, sleeping until the clipboard changes or retention is due.
    [[noreturn]] void run();

    const std::optional<std::string>& last_hash() const { return last_hash_; }
    std::uint32_t last_sequence() const { return last_seq_; }
    bool first_pass() const { return first_pass_; }

  private:
    void wait_after(const Poll& poll, std::chrono::milliseconds longest);
    // The count of our clipboard writes; none when the clipboard lock is poisoned.
    std::optional<std::uint64_t> writes_so_far() const;
    void handle_capture(store::CapturedClip clip, std::uint32_t seq);
    void apply_retention_when_due();
    void log(std::string_view line) const;
    std::chrono::steady_clock::time_point now() const;

    ClipboardMonitorContext context_;
    std::uint32_t last_seq_ = 0;
    std::optional<std::string> last_hash_;
    bool first_pass_ = true;
    std::chrono::steady_clock::time_point last_retention_;
};

// The thread body started by the setup hook; never returns.
[[noreturn]] void run_clipboard_monitor(ClipboardMonitorContext context);

// Starts run_clipboard_monitor on an unnamed thread that is never joined and lives to the end
// of the process.
void start_clipboard_monitor(ClipboardMonitorContext context);

// The hash that starts the monitor: content_hash of the first list row, favorites first.
// None when the database cannot be read or holds no hashed row.
std::optional<std::string> seed_last_hash(const std::filesystem::path& db_path);

}  // namespace tavrinel::capture
