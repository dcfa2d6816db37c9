// Unlocking clips with the system's consent check: the preconditions, the prompts, the
// hand-off (the prompt is started on the main thread, its outcome is awaited on the blocking
// pool) and how the outcome and the availability are read.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "common/one_shot_channel.h"
#include "common/result.h"
#include "platform/api/app.h"
#include "platform/api/consent_verifier.h"

namespace tavrinel::protect {

inline constexpr const char* kBiometricNeedsMasterPasswordMessage =
    "Set a master password in Settings before using biometric unlock.";
inline constexpr const char* kBiometricDisabledMessage =
    "Enable Windows Hello in Settings before using biometric unlock.";
inline constexpr const char* kNoClipsSelectedMessage = "No clips were selected to unlock.";
inline constexpr const char* kBiometricFailedMessage =
    "Windows Hello verification was cancelled or failed.";
inline constexpr const char* kSingleUnlockPrompt =
    "Tavrinel needs to verify your identity to unlock this sensitive clip.";
inline constexpr const char* kClosedChannelMessage = "receiving on a closed channel";
inline constexpr const char* kClipUnlockedBiometricMessage = "Clip unlocked with Windows Hello.";

// "Tavrinel needs to verify your identity to unlock {count} sensitive clip(s)."
std::string multiple_unlock_prompt(std::size_t count);
// "{count} clip(s) unlocked with Windows Hello."
std::string clips_unlocked_biometric_reply(std::uint64_t count);

// The hash is checked first, then the setting.
Status check_biometric_unlock_allowed(const std::optional<std::string>& master_password_hash,
                                      bool biometric_enabled);

using ConsentStart = Result<std::unique_ptr<platform::PendingConsent>>;
using ConsentReceiver = OneShotChannel<ConsentStart>::Receiver;

// Posts the start of a prompt to the main thread and returns the side on which the started
// prompt (or the error of starting it) arrives; the host's text when posting fails (no prompt
// is shown then). Nobody waiting any longer is no fault: the prompt is dropped.
Result<std::shared_ptr<ConsentReceiver>> post_consent_request(platform::App& app,
                                                              platform::ConsentVerifier& verifier,
                                                              std::string prompt);

// Blocking: waits for the prompt to start and for the user's answer. True only for Verified;
// every other outcome is false; errors are the system's texts, or kClosedChannelMessage when
// the main thread dropped the request unrun.
Result<bool> await_consent(ConsentReceiver& receiver);

// Blocking: whether the check is available on this device.
Result<bool> consent_available(platform::ConsentVerifier& verifier);

struct BiometricAvailabilityReply {
    bool available = false;
    std::string reason;
};

// The reply of "check_biometric_availability" for the blocking check's result.
BiometricAvailabilityReply biometric_availability_reply(const Result<bool>& available);

}  // namespace tavrinel::protect
