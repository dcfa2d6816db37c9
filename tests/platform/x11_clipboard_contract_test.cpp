// The clipboard contract on X11, on an Xvfb of its own: xclip copies text and images as an
// independent program would; a scripted owner offers text with HTML or keeps the clipboard busy.
// The contract comes first: Xlib defines None and Status as macros (hence Result<void> here).
#include "platform/clipboard_contract.h"

#include "platform/linux/x11_clipboard.h"

#include "support/x11_scripted_owner.h"
#include "support/x11_session.h"
#include "support/xclip.h"

namespace tavrinel::test {

// A loaded machine has kept an answer past the program's own second; each read of the busy
// owner's test waits this long.
constexpr std::chrono::milliseconds kAnswerWait{5000};

class X11ClipboardBackend {
  public:
    static Result<std::unique_ptr<X11ClipboardBackend>> start() {
        TAVRINEL_TRY(auto session, XSession::start());
        TAVRINEL_TRY(auto clipboard, platform::x11::X11Clipboard::create(
                                         session->display(), {.answer_timeout = kAnswerWait}));
        return std::unique_ptr<X11ClipboardBackend>(
            new X11ClipboardBackend(std::move(session), std::move(clipboard)));
    }
    platform::Clipboard& clipboard() { return *clipboard_; }

    Result<void> copy_elsewhere(const ClipboardContent& content) {
        const std::uint32_t before = clipboard_->sequence_number();
        if (content.text && !content.html && !content.image && !content.privacy_hint) {
            TAVRINEL_CHECK(xclip(*content.text, ""));
        } else if (content.image && !content.text && !content.html && !content.privacy_hint) {
            const bool png = content.image->format == platform::ClipboardImageFormat::Png;
            TAVRINEL_CHECK(
                xclip(std::string(content.image->bytes.begin(), content.image->bytes.end()),
                      png ? "image/png" : "image/bmp"));
        } else {
            std::map<std::string, std::string> targets;
            if (content.text)
                targets["UTF8_STRING"] = *content.text;
            if (content.html)
                targets["text/html"] = *content.html;
            if (content.privacy_hint)
                targets["x-kde-passwordManagerHint"] = *content.privacy_hint;
            TAVRINEL_CHECK(take_over(std::move(targets), OwnerBehaviour::kServe));
        }
        return counted_after(before);
    }

    Result<void> occupy_elsewhere() {
        const std::uint32_t before = clipboard_->sequence_number();
        TAVRINEL_CHECK(take_over({{"UTF8_STRING", "never sent"}}, OwnerBehaviour::kNeverAnswer));
        return counted_after(before);
    }

  private:
    X11ClipboardBackend(std::unique_ptr<XSession> session,
                        std::unique_ptr<platform::x11::X11Clipboard> clipboard)
        : session_(std::move(session)), clipboard_(std::move(clipboard)) {}

    Result<void> xclip(const std::string& bytes, const std::string& target) {
        const int code = xclip_copy(*session_, bytes, target).exit_code;
        if (code != 0)
            return fail("xclip ended with " + std::to_string(code));
        return ok_status();
    }
    // The new owner takes over before the previous one goes, so its leaving changes nothing.
    Result<void> take_over(std::map<std::string, std::string> targets, OwnerBehaviour behaviour) {
        auto owner =
            std::make_unique<ScriptedOwner>(session_->display(), std::move(targets), behaviour);
        if (!owner->owns())
            return fail("The scripted owner could not take the clipboard.");
        owner_ = std::move(owner);
        return ok_status();
    }
    Result<void> counted_after(std::uint32_t before) {
        if (clipboard_->wait_for_change(before, kPatience) == before)
            return fail("The clipboard did not count the new owner.");
        return ok_status();
    }

    std::unique_ptr<XSession> session_;
    std::unique_ptr<platform::x11::X11Clipboard> clipboard_;
    std::unique_ptr<ScriptedOwner> owner_;
};

INSTANTIATE_TYPED_TEST_SUITE_P(X11, ClipboardContract, X11ClipboardBackend);

}  // namespace tavrinel::test
