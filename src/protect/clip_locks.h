// Locking and unlocking one clip with the master password ("set_clip_lock"). Only the flag
// changes; a locked clip's content stays as it was stored.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "common/result.h"

namespace tavrinel::protect {

inline constexpr const char* kLockNeedsMasterPasswordMessage =
    "Set a master password in Settings before locking sensitive clips.";
inline constexpr const char* kUnlockNeedsPasswordMessage =
    "Enter your master password to unlock this clip.";
inline constexpr const char* kMasterPasswordIncorrectMessage = "The master password is incorrect.";
inline constexpr const char* kLockedClipGoneMessage = "That clip no longer exists.";
inline constexpr const char* kClipLockedMessage = "Clip locked.";
inline constexpr const char* kClipUnlockedMessage = "Clip unlocked.";

// Locks (the password is ignored) or unlocks (the trimmed password must verify against
// `stored_hash`) the clip; "Clip locked." or "Clip unlocked.". Without a stored hash, or with a
// missing, blank or wrong password for an unlock, the database is not touched.
Result<std::string> set_clip_lock(const std::optional<std::string>& stored_hash,
                                  const std::filesystem::path& db_path, std::int64_t id,
                                  bool is_locked, const std::optional<std::string>& password);

}  // namespace tavrinel::protect
