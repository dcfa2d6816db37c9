// platform::Clipboard on X11: the sequence number from the XFixes watcher, reads through the
// selection reader and writes through the selection owner, each on a connection of its own.
#pragma once

#include <memory>
#include <string>

#include "common/result.h"
#include "platform/api/clipboard.h"
#include "platform/linux/x11_selection_owner.h"
#include "platform/linux/x11_selection_reader.h"
#include "platform/linux/x11_selection_watcher.h"

namespace tavrinel::platform::x11 {

class X11Clipboard final : public Clipboard {
  public:
    // `display_name` "" means $DISPLAY. Fails when the display or XFixes is missing. Each
    // read keeps to `limits` (the program's own unless a test says otherwise).
    static Result<std::unique_ptr<X11Clipboard>> create(const std::string& display_name,
                                                        SelectionReadLimits limits = {});

    std::uint32_t sequence_number() override;
    std::uint32_t wait_for_change(std::uint32_t last_seen,
                                  std::chrono::milliseconds timeout) override;
    ClipboardRead<std::string> read_text() override;
    ClipboardRead<std::string> read_html() override;
    ClipboardRead<ClipboardImage> read_image() override;
    ClipboardRead<std::string> read_privacy_hint() override;
    Result<void> write_text(std::string_view text) override;
    Result<void> write_text_owned(std::string text) override;
    Result<void> write_text_and_html(std::string_view text,
                                     std::string_view html_fragment) override;
    Result<void> write_image(const PngImage& image) override;
    Result<void> clear() override;

    // Whether our last write is still the clipboard content (false once another owner took it).
    bool serving_own_write();

  private:
    X11Clipboard(std::unique_ptr<X11SelectionWatcher> watcher,
                 std::unique_ptr<X11SelectionReader> reader,
                 std::unique_ptr<X11SelectionOwner> owner)
        : watcher_(std::move(watcher)), reader_(std::move(reader)), owner_(std::move(owner)) {}
    // The bytes of `target` when the owner offers it.
    ClipboardRead<std::string> read_offered(const char* target);

    std::unique_ptr<X11SelectionWatcher> watcher_;
    std::unique_ptr<X11SelectionReader> reader_;
    std::unique_ptr<X11SelectionOwner> owner_;
};

}  // namespace tavrinel::platform::x11
