// The rule's steps in the order a settings update runs them.
#include "protect/master_password_rule.h"

#include "common/utf8.h"
#include "protect/master_password.h"

namespace tavrinel::protect {
namespace {

// Counts UTF-8 sequences by stepping over each decoded length, so the minimum is measured in
// characters, not bytes: "añb" is 4 bytes but counts 3.
std::size_t scalar_count(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++count)
        at += decode_utf8_char(text, at).length;
    return count;
}

}  // namespace

// A password that is blank after trimming does not count as a request, so "  " leaves the stored
// hash as it is.
bool asks_for_new_master_password(const std::optional<std::string>& master_password) {
    return master_password && !master_password_text(*master_password).empty();
}

Status check_current_master_password(const std::optional<std::string>& master_password,
                                     const std::optional<std::string>& current_master_password,
                                     const std::optional<std::string>& stored_hash) {
    // With no stored hash, a first password needs no current one. With no new password, nothing is
    // replaced.
    if (!stored_hash || !asks_for_new_master_password(master_password))
        return ok_status();
    if (!asks_for_new_master_password(current_master_password))
        return fail(kCurrentMasterPasswordNeededMessage);
    // verify_master_password trims the given text itself, so spaces around the current password do
    // not matter.
    if (!verify_master_password(*current_master_password, *stored_hash))
        return fail(kCurrentMasterPasswordWrongMessage);
    return ok_status();
}

Result<std::optional<std::string>> resolve_master_password_hash(
    const std::optional<std::string>& master_password,
    const std::optional<std::string>& stored_hash, bool sensitive_clips_enabled) {
    if (asks_for_new_master_password(master_password)) {
        // The length is counted on the trimmed text, and hash_master_password trims again, so the
        // text hashed is the same text that was counted.
        if (scalar_count(master_password_text(*master_password)) < kMinMasterPasswordChars)
            return fail(kMasterPasswordTooShortMessage);
        TAVRINEL_TRY(std::string hash, hash_master_password(*master_password));
        return std::optional<std::string>(std::move(hash));
    }
    // Without a new password, the stored hash is kept even when there is none. No hash is an error
    // only when the form turns protection on.
    if (!stored_hash && sensitive_clips_enabled)
        return fail(kMasterPasswordNeededMessage);
    return stored_hash;
}

}  // namespace tavrinel::protect
