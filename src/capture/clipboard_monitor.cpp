// The monitor's poll: sequence check, the clipboard read (dropped when a write of ours overlapped
// it), then suppression, repeat detection and the save under the suppressed-hash lock, retention.
#include "capture/clipboard_monitor.h"

#include <algorithm>
#include <thread>

#include "capture/clip_added_event.h"
#include "capture/clipboard_read.h"
#include "capture/foreground_app_origin.h"
#include "capture/sensitive_text.h"
#include "common/stderr_log.h"
#include "store/clip_database.h"
#include "store/retention.h"
#include "store/save_clip.h"

namespace tavrinel::capture {

std::optional<std::string> seed_last_hash(const std::filesystem::path& db_path) {
    auto connection = store::open_clip_database(db_path);
    if (!connection.ok())
        return std::nullopt;
    auto statement = connection->prepare(
        "SELECT content_hash FROM clips WHERE content_hash <> '' "
        "ORDER BY is_favorite DESC, created_at DESC, id DESC LIMIT 1");
    if (!statement.ok())
        return std::nullopt;
    auto row = statement->step();
    if (!row.ok() || !*row)
        return std::nullopt;
    auto hash = statement->read_text("content_hash");
    if (!hash.ok())
        return std::nullopt;
    return std::move(hash).value();
}

ClipboardMonitor::ClipboardMonitor(ClipboardMonitorContext context) : context_(std::move(context)) {
    last_hash_ = seed_last_hash(context_.db_path);
    last_retention_ = now();
}

void ClipboardMonitor::log(std::string_view line) const {
    if (context_.log_line) {
        context_.log_line(line);
    } else {
        write_stderr_line(*context_.system_io, line);
    }
}

std::chrono::steady_clock::time_point ClipboardMonitor::now() const {
    return context_.now ? context_.now() : std::chrono::steady_clock::now();
}

ClipboardMonitor::Poll ClipboardMonitor::poll_once() {
    Poll poll;
    std::uint32_t seq = context_.clipboard->sequence_number();
    poll.sequence = seq;
    if (seq != 0 && seq == last_seq_) {
        apply_retention_when_due();
        return poll;
    }

    // The read waits on the clipboard's owner, another program, so it runs without the
    // clipboard lock; the lock is taken only to count our writes before and after it.
    const std::optional<std::uint64_t> writes_before = writes_so_far();
    if (!writes_before) {
        poll.lock_poisoned = true;
        return poll;
    }
    AppOrigin origin;
    auto settings = context_.settings();
    if (!settings.ok() || settings->app_origin_tracking_enabled) {
        origin = foreground_app_origin(*context_.source_app);
    }
    ClipboardReadOutcome outcome = read_clipboard(*context_.clipboard);
    const std::optional<std::uint64_t> writes_after = writes_so_far();
    if (!writes_after) {
        poll.lock_poisoned = true;
        return poll;
    }
    if (*writes_after != *writes_before) {
        // A write of ours overlapped the read, whose content may be part ours: read again.
        outcome = ClipboardReadOutcome{ClipboardReadOutcome::Kind::Occupied, std::nullopt, {}};
    }
    if (outcome.clip) {
        outcome.clip->copied_from_app = std::move(origin.name);
        outcome.clip->copied_from_app_icon = std::move(origin.icon_data_url);
    }

    switch (outcome.kind) {
        case ClipboardReadOutcome::Kind::Failed:
            log("Clipboard read failed: " + outcome.error);
            break;
        case ClipboardReadOutcome::Kind::Unreadable:
            // Reading again would fail the same way while this owner holds the clipboard.
            log("Clipboard read failed: " + outcome.error);
            if (seq != 0)
                last_seq_ = seq;
            break;
        case ClipboardReadOutcome::Kind::Secret:
            // Skipped unseen; its hash is never taken, so it counts as no content dealt with.
            last_hash_.reset();
            if (seq != 0)
                last_seq_ = seq;
            break;
        case ClipboardReadOutcome::Kind::Occupied:
            break;
        case ClipboardReadOutcome::Kind::Nothing:
            if (seq != 0)
                last_seq_ = seq;
            break;
        case ClipboardReadOutcome::Kind::Captured:
            handle_capture(std::move(*outcome.clip), seq);
            break;
    }
    first_pass_ = false;
    apply_retention_when_due();
    return poll;
}

std::optional<std::uint64_t> ClipboardMonitor::writes_so_far() const {
    auto held = context_.clipboard_lock->lock();
    if (!held.ok())
        return std::nullopt;
    return **held;
}

void ClipboardMonitor::handle_capture(store::CapturedClip clip, std::uint32_t seq) {
    clip.allow_image_without_app = !first_pass_;
    auto settings = context_.settings();
    clip.is_locked = settings.ok() && automatic_locking_applies(*settings, clip.content_type) &&
                     is_sensitive_text(clip.raw_data);

    auto suppressed = context_.suppressed_hash->lock();
    if (!suppressed.ok()) {
        log("Clipboard suppression lock failed: " + suppressed.error());
        if (seq != 0)
            last_seq_ = seq;
        return;
    }
    std::optional<std::string>& stored = **suppressed;
    const std::string hash = clip.content_hash;
    if (stored == hash) {
        stored.reset();  // our own write, seen once
        last_hash_ = hash;
    } else if (last_hash_ == hash) {
        // An immediate repeat of what was dealt with last.
    } else {
        bool image = clip.content_type == store::kContentTypeImage;
        auto saved = store::save_captured_clip(context_.db_path, std::move(clip), false);
        if (!saved.ok()) {
            log("Failed to persist clipboard item: " + saved.error());
        } else if (!saved->has_value()) {
            // An image refused for want of a source application stays eligible: the same
            // image copied again later is offered to the store again.
            if (!image)
                last_hash_ = hash;
        } else {
            (void)emit_clip_added(*context_.app, **saved);  // an emit failure is dropped
            last_hash_ = hash;
        }
    }
    if (seq != 0)
        last_seq_ = seq;
}

void ClipboardMonitor::apply_retention_when_due() {
    auto current = now();
    if (current - last_retention_ < kRetentionInterval)
        return;
    auto snapshot = context_.settings();
    CaptureSettings settings = snapshot.ok() ? *snapshot : context_.default_settings;
    auto expired = store::delete_expired_clips(context_.db_path, settings.clip_expiry_days,
                                               settings.clip_expiry_enabled);
    if (!expired.ok())
        log("Failed to clean expired clips: " + expired.error());
    auto limited = store::enforce_clip_storage_limit(context_.db_path, settings.clip_storage_limit);
    if (!limited.ok())
        log("Failed to enforce clip storage limit: " + limited.error());
    last_retention_ = now();
}

std::chrono::milliseconds ClipboardMonitor::idle_wait(const Poll& poll) const {
    // Content still to be read (a busy owner, a failed read, no counter): poll again soon.
    if (poll.lock_poisoned || poll.sequence == 0 || poll.sequence != last_seq_)
        return kPollInterval;
    const auto due = last_retention_ + kRetentionInterval - now();
    return std::max(std::chrono::milliseconds(0),
                    std::chrono::ceil<std::chrono::milliseconds>(due));
}

void ClipboardMonitor::wait_after(const Poll& poll, std::chrono::milliseconds longest) {
    const std::chrono::milliseconds wait = std::min(idle_wait(poll), longest);
    if (poll.lock_poisoned) {
        std::this_thread::sleep_for(wait);
    } else {
        context_.clipboard->wait_for_change(poll.sequence, wait);
    }
}

void ClipboardMonitor::run_while(const std::atomic<bool>& running) {
    while (running.load())
        wait_after(poll_once(), kPollInterval);
}

void ClipboardMonitor::run() {
    for (;;)
        wait_after(poll_once(), std::chrono::milliseconds::max());
}

void run_clipboard_monitor(ClipboardMonitorContext context) {
    ClipboardMonitor monitor(std::move(context));
    monitor.run();
}

void start_clipboard_monitor(ClipboardMonitorContext context) {
    std::thread(run_clipboard_monitor, std::move(context)).detach();
}

}  // namespace tavrinel::capture
