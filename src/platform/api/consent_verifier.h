// The system's biometric or PIN consent check: availability and a verification prompt.
// The prompt is started on the main thread; its outcome is awaited elsewhere.
#pragma once

#include <memory>
#include <string_view>

#include "common/result.h"

namespace tavrinel::platform {

enum class ConsentAvailability {
    Available,
    DeviceNotPresent,
    NotConfiguredForUser,
    DisabledByPolicy,
    DeviceBusy,
};

enum class ConsentOutcome {
    Verified,
    DeviceNotPresent,
    NotConfiguredForUser,
    DisabledByPolicy,
    DeviceBusy,
    RetriesExhausted,
    Canceled,
};

// A prompt that was started; wait() blocks (any thread) until the user has answered.
class PendingConsent {
  public:
    virtual ~PendingConsent() = default;
    virtual Result<ConsentOutcome> wait() = 0;
};

class ConsentVerifier {
  public:
    virtual ~ConsentVerifier() = default;

    // Blocks until the system answers; call it off the main thread. Errors are system texts.
    virtual Result<ConsentAvailability> check_availability() = 0;

    // Starts a prompt showing `message`. Must be called on the main thread; returns at once.
    virtual Result<std::unique_ptr<PendingConsent>> request_verification(
        std::string_view message) = 0;
};

}  // namespace tavrinel::platform
