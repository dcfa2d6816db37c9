// The operating-system services that Linux has no counterpart for, reported as absent, and the
// system's random generator.
#pragma once

#include "platform/api/consent_verifier.h"
#include "platform/api/packaged_startup.h"
#include "platform/api/random.h"
#include "platform/api/system_clipboard_history.h"

namespace tavrinel::platform::linux_host {

// No system clipboard history here: listings report it disabled, nothing can be restored and
// clearing it clears nothing.
class NoSystemClipboardHistory : public SystemClipboardHistory {
  public:
    Result<SystemHistoryListing> list_items() override;
    Result<int> restore_item(std::string_view id) override;
    Status clear_clipboard() override;
    bool clear_history() override { return false; }
};

// No biometric device here.
class NoConsentVerifier : public ConsentVerifier {
  public:
    Result<ConsentAvailability> check_availability() override {
        return ConsentAvailability::DeviceNotPresent;
    }
    Result<std::unique_ptr<PendingConsent>> request_verification(std::string_view) override;
};

// The program never runs from an installed package here.
class NotPackagedStartup : public PackagedStartup {
  public:
    bool is_packaged() override { return false; }
    std::optional<std::string> activating_startup_task_id() override { return std::nullopt; }
    StartupTaskFind find_task(std::string_view) override;
    Result<int> task_state(std::string_view) override;
    Result<int> request_enable(std::string_view) override;
    Status disable(std::string_view) override;
};

// getrandom(2).
class SystemRandom : public Random {
  public:
    Status fill(std::span<std::uint8_t> out) override;
};

}  // namespace tavrinel::platform::linux_host
