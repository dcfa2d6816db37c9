// The clipboard contract on the fake: another program's copy and a busy owner are the fake's
// own test controls.
#include "platform/clipboard_contract.h"

#include "platform/fake/fake_platform.h"

namespace tavrinel::test {

// This backend drives the fake directly. Another program's copy or busy owner is a setter call on
// the fake clipboard, and each control returns ok at once.
class FakeClipboardBackend {
  public:
    static Result<std::unique_ptr<FakeClipboardBackend>> start() {
        return std::make_unique<FakeClipboardBackend>();
    }
    platform::Clipboard& clipboard() { return fake_.clipboard; }
    // The content is copied field by field into the fake's own content type. A format left empty
    // stays absent, as the contract's expect_content requires.
    Status copy_elsewhere(const ClipboardContent& content) {
        platform::fake::FakeClipboardContent copied;
        copied.text = content.text;
        copied.html = content.html;
        copied.image = content.image;
        copied.privacy_hint = content.privacy_hint;
        fake_.clipboard.set_content(std::move(copied));
        return ok_status();
    }
    Status occupy_elsewhere() {
        // This gives the clipboard some content and then marks it occupied, so every read reports
        // Occupied until the suite's own write takes over.
        fake_.clipboard.set_content(platform::fake::FakeClipboardContent::of_text("busy"));
        fake_.clipboard.set_occupied(true);
        return ok_status();
    }

  private:
    platform::fake::FakePlatform fake_;
};

// This registers every contract test for the fake under the prefix Fake.
INSTANTIATE_TYPED_TEST_SUITE_P(Fake, ClipboardContract, FakeClipboardBackend);

}  // namespace tavrinel::test
