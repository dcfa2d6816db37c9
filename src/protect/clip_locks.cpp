// The checks run before the database is opened, so a refused call changes nothing.
#include "protect/clip_locks.h"

#include "protect/master_password.h"
#include "store/clip_edits.h"

namespace tavrinel::protect {

// Locking needs only a stored hash. Unlocking also needs a password that is non-empty after
// trimming and verifies against that hash.
Result<std::string> set_clip_lock(const std::optional<std::string>& stored_hash,
                                  const std::filesystem::path& db_path, std::int64_t id,
                                  bool is_locked, const std::optional<std::string>& password) {
    if (!stored_hash)
        return fail(kLockNeedsMasterPasswordMessage);
    if (!is_locked) {
        // A missing optional is read as empty text, so both no password and "   " fail with
        // kUnlockNeedsPasswordMessage.
        const std::string_view given = password ? std::string_view(*password) : std::string_view();
        const std::string_view text = master_password_text(given);
        if (text.empty())
            return fail(kUnlockNeedsPasswordMessage);
        if (!verify_master_password(text, *stored_hash))
            return fail(kMasterPasswordIncorrectMessage);
    }
    // A false `matched` means no clip has this id, so the call fails with kLockedClipGoneMessage.
    TAVRINEL_TRY(const bool matched, store::set_clip_locked(db_path, id, is_locked));
    if (!matched)
        return fail(kLockedClipGoneMessage);
    return std::string(is_locked ? kClipLockedMessage : kClipUnlockedMessage);
}

}  // namespace tavrinel::protect
