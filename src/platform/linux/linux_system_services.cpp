// Absent services answer as the core expects from a system without them; the random generator
// reads the kernel's pool and retries interrupted reads.
#include "platform/linux/linux_system_services.h"

#include <sys/random.h>

#include <cerrno>

#include "common/error_text.h"

namespace tavrinel::platform::linux_host {
namespace {

// The one text for every packaged-startup failure.
constexpr const char* kNotPackaged = "The program is not installed as a package.";

// A pending verification that resolves at once to DeviceNotPresent.
class DeviceNotPresent : public PendingConsent {
  public:
    Result<ConsentOutcome> wait() override { return ConsentOutcome::DeviceNotPresent; }
};

}  // namespace

// An empty listing marked disabled, not an error.
Result<SystemHistoryListing> NoSystemClipboardHistory::list_items() {
    return SystemHistoryListing{kHistoryStatusDisabled, {}};
}

Result<int> NoSystemClipboardHistory::restore_item(std::string_view) {
    return fail("The system clipboard history is not available.");
}

Status NoSystemClipboardHistory::clear_clipboard() {
    return fail("The system clipboard history is not available.");
}

// Succeeds, so callers receive the outcome DeviceNotPresent from wait() rather than an error.
Result<std::unique_ptr<PendingConsent>> NoConsentVerifier::request_verification(std::string_view) {
    return std::unique_ptr<PendingConsent>(new DeviceNotPresent());
}

// Reports the lookup as CallFailed with the not-packaged text.
StartupTaskFind NotPackagedStartup::find_task(std::string_view) {
    return StartupTaskFind{StartupTaskLookup::CallFailed, kNotPackaged};
}

Result<int> NotPackagedStartup::task_state(std::string_view) {
    return fail(kNotPackaged);
}
Result<int> NotPackagedStartup::request_enable(std::string_view) {
    return fail(kNotPackaged);
}
Status NotPackagedStartup::disable(std::string_view) {
    return fail(kNotPackaged);
}

// getrandom may return fewer bytes than asked, so the loop continues from done until the span is
// full. EINTR retries; any other error fails with errno's text. An empty span succeeds without a
// call.
Status SystemRandom::fill(std::span<std::uint8_t> out) {
    size_t done = 0;
    while (done < out.size()) {
        const ssize_t got = getrandom(out.data() + done, out.size() - done, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return fail(std::string("Failed to read random bytes: ") + system_error_text(errno));
        }
        done += static_cast<size_t>(got);
    }
    return ok_status();
}

}  // namespace tavrinel::platform::linux_host
