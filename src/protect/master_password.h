// The master password's hash: Argon2id with fixed parameters written as a PHC string, and the
// check of a password against any Argon2 PHC string, whose own parameters govern the check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.h"

namespace tavrinel::protect {

// Argon2id, version 19: 19456 KiB, 2 passes, 1 lane, a 16-byte salt and a 32-byte hash.
inline constexpr std::uint32_t kHashMemoryKiB = 19456;
inline constexpr std::uint32_t kHashPasses = 2;
inline constexpr std::uint32_t kHashLanes = 1;
inline constexpr std::size_t kSaltBytes = 16;
inline constexpr std::size_t kHashBytes = 32;

// The text that is hashed or checked: the password without Unicode White_Space at its ends.
std::string_view master_password_text(std::string_view password);

// "$argon2id$v=19$m=19456,t=2,p=1$<salt>$<hash>" (unpadded Base64) of the trimmed password,
// with a fresh salt from the system's random generator; or the library's error text.
Result<std::string> hash_master_password(std::string_view password);

// True only when `phc` is an Argon2 PHC string (argon2id, argon2i or argon2d) and the trimmed
// password matches it under the variant, version, parameters and salt it names. Takes the full
// Argon2 work for a wrong password too; the hashes are compared in constant time.
bool verify_master_password(std::string_view password, std::string_view phc);

// Overwrites the text's bytes with zeros, so a password does not linger in freed memory.
void wipe_secret(std::string& text);

}  // namespace tavrinel::protect
