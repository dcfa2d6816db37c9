// The main thread only starts the prompt and hands it over; nothing here waits there.
#include "protect/biometric_unlock.h"

namespace tavrinel::protect {

// The count is written in decimal with no singular form, so a count of 3 gives "...to unlock 3
// sensitive clip(s)."
std::string multiple_unlock_prompt(std::size_t count) {
    return "Tavrinel needs to verify your identity to unlock " + std::to_string(count) +
           " sensitive clip(s).";
}

std::string clips_unlocked_biometric_reply(std::uint64_t count) {
    return std::to_string(count) + " clip(s) unlocked with Windows Hello.";
}

// The order decides only which message is returned: with no hash and the setting off, the caller
// gets the master-password message, not the disabled one.
Status check_biometric_unlock_allowed(const std::optional<std::string>& master_password_hash,
                                      bool biometric_enabled) {
    if (!master_password_hash)
        return fail(kBiometricNeedsMasterPasswordMessage);
    if (!biometric_enabled)
        return fail(kBiometricDisabledMessage);
    return ok_status();
}

Result<std::shared_ptr<ConsentReceiver>> post_consent_request(platform::App& app,
                                                              platform::ConsentVerifier& verifier,
                                                              std::string prompt) {
    // The sender goes into a shared_ptr so that the closure posted to the main thread can hold it
    // by copy, while the receiver goes back to the caller.
    auto [sender, receiver] = OneShotChannel<ConsentStart>::open();
    auto owned = std::make_shared<OneShotChannel<ConsentStart>::Sender>(std::move(sender));
    // `verifier` is captured by reference, so it must outlive the posted step, and the prompt text
    // is moved in. Whatever request_verification returns, a started prompt or an error, is sent
    // exactly once.
    TAVRINEL_CHECK(app.post_to_main([owned, &verifier, prompt = std::move(prompt)] {
        owned->send(verifier.request_verification(prompt));
    }));
    return std::make_shared<ConsentReceiver>(std::move(receiver));
}

Result<bool> await_consent(ConsentReceiver& receiver) {
    // An empty optional means the sending closure never sent a value, and that case becomes
    // kClosedChannelMessage.
    std::optional<ConsentStart> started = receiver.receive();
    if (!started)
        return fail(kClosedChannelMessage);
    // Failure can come from two stages: starting the prompt on the main thread, then waiting for
    // the user's answer. Each error passes through unchanged.
    TAVRINEL_TRY(std::unique_ptr<platform::PendingConsent> pending, std::move(*started));
    TAVRINEL_TRY(const platform::ConsentOutcome outcome, pending->wait());
    return outcome == platform::ConsentOutcome::Verified;
}

Result<bool> consent_available(platform::ConsentVerifier& verifier) {
    TAVRINEL_TRY(const platform::ConsentAvailability availability, verifier.check_availability());
    return availability == platform::ConsentAvailability::Available;
}

// An error takes precedence over the value: a failed check gives available=false, with the
// system's text after "Could not check Windows Hello: ".
BiometricAvailabilityReply biometric_availability_reply(const Result<bool>& available) {
    if (!available.ok())
        return {false, "Could not check Windows Hello: " + available.error()};
    if (*available)
        return {true, "Windows Hello is available on this device."};
    return {false, "Windows Hello is not set up on this device."};
}

}  // namespace tavrinel::protect
