// The settings are read first; the consent prompt comes before any database work.
#include "shell/commands/lock_commands.h"

#include "protect/biometric_unlock.h"
#include "protect/clip_locks.h"
#include "protect/master_password.h"
#include "shell/commands/blocking.h"
#include "shell/live_settings_access.h"
#include "store/clip_edits.h"

namespace tavrinel::shell::commands {
namespace {

// The settings' preconditions, then the prompt; fails unless the user was verified.
Status verify_for_unlock(platform::Platform& p, std::string prompt) {
    // Posting returns a receiver at once; the blocking wait on it is handed to the blocking pool
    // with the receiver captured by value.
    TAVRINEL_TRY(auto receiver, protect::post_consent_request(p.app, p.consent, std::move(prompt)));
    TAVRINEL_TRY(const bool verified, run_blocking<bool>(p.app, [receiver] {
                     return protect::await_consent(*receiver);
                 }));
    // A completed check that did not verify the user becomes the biometric-failed message; errors
    // from posting or waiting pass through unchanged.
    if (!verified)
        return fail(protect::kBiometricFailedMessage);
    return ok_status();
}

// Unlock is allowed or refused from the stored master password hash and the biometric flag of the
// current settings.
Status check_unlock_settings(platform::Platform& p) {
    TAVRINEL_TRY(const settings::DesktopSettings current, current_desktop_settings(p));
    return protect::check_biometric_unlock_allowed(current.master_password_hash,
                                                   current.windows_biometric_enabled);
}

}  // namespace

Result<Reply> set_clip_lock_body(std::reference_wrapper<platform::Platform> platform,
                                 const std::shared_ptr<AppState>& state, std::int64_t id,
                                 bool is_locked, std::optional<std::string> password) {
    // A settings error does not return here; it is carried in `reply` so the password below is
    // wiped on that path too.
    auto current = current_desktop_settings(platform.get());
    Result<std::string> reply =
        current.ok() ? protect::set_clip_lock(current->master_password_hash, state->db_path, id,
                                              is_locked, password)
                     : Result<std::string>(std::move(current).take_error());
    // Wiped before the result is unpacked, so every outcome, success or failure, clears the
    // secret.
    if (password)
        protect::wipe_secret(*password);
    TAVRINEL_TRY(std::string text, std::move(reply));
    return Reply(std::move(text));
}

Result<Reply> unlock_clip_biometric_body(std::reference_wrapper<platform::Platform> platform,
                                         const std::shared_ptr<AppState>& state, std::int64_t id) {
    platform::Platform& p = platform.get();
    // Settings are checked before the prompt, so a disallowed unlock never shows it.
    TAVRINEL_CHECK(check_unlock_settings(p));
    TAVRINEL_CHECK(verify_for_unlock(p, protect::kSingleUnlockPrompt));
    TAVRINEL_TRY(const bool matched, store::set_clip_locked(state->db_path, id, false));
    // False means no matching clip was updated, which fails with the locked-clip-gone message.
    if (!matched)
        return fail(protect::kLockedClipGoneMessage);
    return Reply(protect::kClipUnlockedBiometricMessage);
}

Result<Reply> unlock_clips_biometric_body(std::reference_wrapper<platform::Platform> platform,
                                          const std::shared_ptr<AppState>& state,
                                          const std::vector<std::int64_t>& ids) {
    platform::Platform& p = platform.get();
    TAVRINEL_CHECK(check_unlock_settings(p));
    // The empty check comes after the settings check but before the prompt, so an empty selection
    // never prompts.
    if (ids.empty())
        return fail(protect::kNoClipsSelectedMessage);
    TAVRINEL_CHECK(verify_for_unlock(p, protect::multiple_unlock_prompt(ids.size())));
    TAVRINEL_TRY(const std::uint64_t unlocked, store::unlock_clips(state->db_path, ids));
    // The reply is built from the count the store reports, not from ids.size().
    return Reply(protect::clips_unlocked_biometric_reply(unlocked));
}

Result<Reply> check_biometric_availability_body(
    std::reference_wrapper<platform::Platform> platform) {
    platform::Platform& p = platform.get();
    // The result, error or not, goes to biometric_availability_reply, which turns it into the
    // availability and reason fields, so this body has no failure path.
    const Result<bool> available =
        run_blocking<bool>(p.app, [&p] { return protect::consent_available(p.consent); });
    const protect::BiometricAvailabilityReply reply =
        protect::biometric_availability_reply(available);
    Reply json = Reply::object();
    json["available"] = reply.available;
    json["reason"] = reply.reason;
    return json;
}

}  // namespace tavrinel::shell::commands
