// The master password rule of a settings update: which hash to store, and the current password
// that changing an existing one requires. There is no way to remove a stored hash.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "common/result.h"

namespace tavrinel::protect {

inline constexpr std::size_t kMinMasterPasswordChars = 4;
inline constexpr const char* kMasterPasswordTooShortMessage =
    "Use a master password with at least 4 characters.";
inline constexpr const char* kMasterPasswordNeededMessage =
    "Set a master password before enabling sensitive clip protection.";
inline constexpr const char* kCurrentMasterPasswordNeededMessage =
    "Enter your current master password to change it.";
inline constexpr const char* kCurrentMasterPasswordWrongMessage =
    "The current master password is incorrect.";

// Whether the update asks for a new password: one is given and it is not blank once trimmed.
bool asks_for_new_master_password(const std::optional<std::string>& master_password);

// A new password while a hash is stored needs the current one: none or a blank one fails with
// kCurrentMasterPasswordNeededMessage, one that does not verify against the stored hash with
// kCurrentMasterPasswordWrongMessage. Anything else passes without hashing.
Status check_current_master_password(const std::optional<std::string>& master_password,
                                     const std::optional<std::string>& current_master_password,
                                     const std::optional<std::string>& stored_hash);

// The hash to store: a new PHC string for a new password of at least 4 characters (counted as
// Unicode scalar values after trimming), else the stored hash. No hash while protection is
// being enabled fails with kMasterPasswordNeededMessage; a hashing failure with its text.
Result<std::optional<std::string>> resolve_master_password_hash(
    const std::optional<std::string>& master_password,
    const std::optional<std::string>& stored_hash, bool sensitive_clips_enabled);

}  // namespace tavrinel::protect
