// An in-memory clipboard with a change counter that other "programs" (the test) can write.
// Reads report Occupied while the test has a busy program own the clipboard; as on X11, a new
// owner (a write, a clear or another copy) ends that. tests/platform/clipboard_contract.h holds
// the behaviour it shares with the real clipboard.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include "platform/api/clipboard.h"
#include "platform/fake/recorder.h"

namespace tavrinel::platform::fake {

// A read failure that the owning program gives on every read of its content.
struct FakeReadFailure {
    ClipboardReadStatus status = ClipboardReadStatus::Failed;
    std::string message;
};

struct FakeClipboardContent {
    std::optional<std::string> text;
    std::optional<std::string> html;
    std::optional<ClipboardImage> image;
    // The value of the password managers' hint offered beside the content.
    std::optional<std::string> privacy_hint;
    // Set: every read of this content ends so, until another owner takes the clipboard.
    std::optional<FakeReadFailure> read_failure;
    // Set by write_image: what the program offered.
    std::optional<PngImage> written_image;

    static FakeClipboardContent of_text(std::string text, std::optional<std::string> html = {}) {
        FakeClipboardContent content;
        content.text = std::move(text);
        content.html = std::move(html);
        return content;
    }
};

class FakeClipboard : public Clipboard, private Recorder {
  public:
    explicit FakeClipboard(CallLog& log) : Recorder(log) {}

    // --- test controls ---
    // Replaces the content as another program's copy would, and bumps the counter.
    void set_content(FakeClipboardContent content);
    FakeClipboardContent content() const;
    // Whether the program owning the clipboard now answers no request.
    void set_occupied(bool occupied);
    // A fixed counter value (0: the system has none); none returns to counting.
    void set_sequence_override(std::optional<std::uint32_t> value);
    // While held, every read waits inside the call, as a read of a program that is slow to
    // answer does; writes and test controls go on meanwhile.
    void hold_reads(bool held);
    // How many reads are waiting on hold_reads now.
    int held_reads() const;

    // --- Clipboard ---
    std::uint32_t sequence_number() override;
    std::uint32_t wait_for_change(std::uint32_t last_seen,
                                  std::chrono::milliseconds timeout) override;
    ClipboardRead<std::string> read_text() override;
    ClipboardRead<std::string> read_html() override;
    ClipboardRead<ClipboardImage> read_image() override;
    ClipboardRead<std::string> read_privacy_hint() override;
    Status write_text(std::string_view text) override;
    // Logged and failed as write_text: it is the same write.
    Status write_text_owned(std::string text) override;
    Status write_text_and_html(std::string_view text, std::string_view html_fragment) override;
    Status write_image(const PngImage& image) override;
    Status clear() override;

  private:
    std::uint32_t current_sequence() const;
    // `detail` may view `content`, which is taken only once the call is logged.
    Status replace(std::string_view name, std::string_view detail, FakeClipboardContent&& content);
    // Waits while reads are held; `held` holds mutex_.
    void wait_while_held(std::unique_lock<std::mutex>& held);
    // A read of `field` of the content, as `name` in the call log.
    template <class T>
    ClipboardRead<T> read_field(std::string_view name,
                                std::optional<T> FakeClipboardContent::*field);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    FakeClipboardContent content_;
    std::uint32_t sequence_ = 1;
    std::optional<std::uint32_t> sequence_override_;
    bool occupied_ = false;
    bool reads_held_ = false;
    int held_reads_ = 0;
};

}  // namespace tavrinel::platform::fake
