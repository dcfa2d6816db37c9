// Paste worker: wait, focus the target and wait until it has the focus, send the keys, hand
// the turn on, maybe re-show.
// The worker reports nothing: a vanished target ends it silently.
#include "capture/paste/paste_job.h"

#include <memory>
#include <system_error>
#include <thread>

#include "capture/paste/typing_text.h"

namespace tavrinel::capture::paste {
namespace {

// A minimized window is restored first, then raised and asked for the foreground; none of these
// calls reports success, which is only seen later by wait_for_focus.
void focus_target(platform::Desktop& desktop, platform::WindowHandle target) {
    if (desktop.is_minimized(target))
        desktop.restore(target);
    desktop.bring_to_top(target);
    desktop.set_foreground(target);
}

// Keys sent before the target has the focus would go to another window.
void wait_for_focus(platform::Desktop& desktop, platform::WindowHandle target) {
    // Polls every kFocusPollInterval until the target is foreground or kFocusTakenLimit has
    // passed; on timeout it returns anyway and the keys are still sent.
    const auto deadline = std::chrono::steady_clock::now() + kFocusTakenLimit;
    while (desktop.foreground_window() != target && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kFocusPollInterval);
}

void type_text(platform::KeyInput& keys, const std::string& text) {
    // Line ends are normalised before encoding, so every line end reaches the key input as a
    // single carriage-return unit.
    const std::u16string units = utf16_units(normalize_line_ends_for_typing(text));
    const std::vector<std::u16string_view> batches = typing_batches(units);
    for (std::size_t i = 0; i < batches.size(); ++i) {
        if (i > 0)
            std::this_thread::sleep_for(kBetweenBatchesDelay);
        // A count below two per unit for a batch ends the typing there, so no later batch is sent
        // after a short one.
        if (keys.type_units(batches[i]) < 2 * batches[i].size())
            return;
    }
}

void start_worker(const PasteServices& services, PasteTurns::Turn turn, PasteJob job) {
    // The turn and job move into the thread; shared_ptr keeps the lambda copyable.
    auto lease = std::make_shared<std::optional<PasteTurns::WorkerLease>>(turn.lease_worker());
    auto owned_turn = std::make_shared<PasteTurns::Turn>(std::move(turn));
    try {
        std::thread([services, owned_turn, lease, job = std::move(job)]() mutable {
            run_paste_job(services, std::move(job), std::move(*owned_turn));
            lease->reset();
        }).detach();
    } catch (const std::system_error&) {
        // When std::thread throws, the turn is released here so later take() calls are not
        // blocked; the lease goes with the last shared_ptr when this function returns.
        owned_turn->release();
    }
}

}  // namespace

Result<platform::WindowHandle> check_previous_window(platform::Desktop& desktop,
                                                     std::optional<platform::WindowHandle> window) {
    // A zero handle counts the same as no remembered window.
    if (!window || *window == 0)
        return fail(kNoPreviousWindowMessage);
    if (!desktop.is_window(*window))
        return fail(kPreviousWindowGoneMessage);
    return *window;
}

void run_paste_job(const PasteServices& services, PasteJob job, PasteTurns::Turn turn) {
    std::this_thread::sleep_for(kBeforeFocusDelay);
    // An early return leaves the turn to the Turn destructor, which releases it when the parameter
    // goes out of scope.
    if (!check_previous_window(services.desktop, job.target_window).ok())
        return;
    focus_target(services.desktop, job.target_window);
    std::this_thread::sleep_for(kAfterFocusDelay);
    wait_for_focus(services.desktop, job.target_window);
    if (job.text) {
        type_text(services.keys, *job.text);
    } else {
        services.keys.send_paste_shortcut();
    }
    // The turn goes back before the reshow delay, so the next paste can start while this worker
    // still waits to reshow.
    turn.release();
    // Reshow needs both the flag and a non-empty callable; the posting status is discarded because
    // the worker reports nothing.
    if (job.keep_window_open && job.reshow_main_window) {
        std::this_thread::sleep_for(kBeforeReshowDelay);
        (void)services.app.post_to_main(std::move(job.reshow_main_window));
    }
}

void queue_clipboard_paste(const PasteServices& services, PasteTurns::Turn turn,
                           platform::WindowHandle target, bool keep_window_open,
                           std::function<void()> reshow_main_window) {
    // A job without text selects the paste-shortcut path in run_paste_job.
    start_worker(services, std::move(turn),
                 PasteJob{std::nullopt, target, keep_window_open, std::move(reshow_main_window)});
}

void queue_direct_typing(const PasteServices& services, PasteTurns::Turn turn,
                         platform::WindowHandle target, bool keep_window_open, std::string text,
                         std::function<void()> reshow_main_window) {
    start_worker(
        services, std::move(turn),
        PasteJob{std::move(text), target, keep_window_open, std::move(reshow_main_window)});
}

}  // namespace tavrinel::capture::paste
