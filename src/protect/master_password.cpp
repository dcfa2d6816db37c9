// Argon2 through libargon2 (encoding, decoding and constant-time comparison are the library's)
// and the salt from libsodium's system generator.
#include "protect/master_password.h"

#include <argon2.h>
#include <sodium.h>

#include <array>
#include <vector>

#include "common/utf8.h"

namespace tavrinel::protect {
namespace {

// Pairs a PHC prefix with the Argon2 type that argon2_verify is given; the type comes from this
// table, not from parsing the string.
struct Variant {
    std::string_view prefix;
    argon2_type type;
};

// "$argon2id$" cannot match the 9-byte prefix "$argon2i$", because their ninth bytes differ ('d'
// vs '$'). The order of the entries therefore never changes which one matches.
constexpr Variant kVariants[] = {
    {"$argon2id$", Argon2_id},
    {"$argon2i$", Argon2_i},
    {"$argon2d$", Argon2_d},
};

}  // namespace

std::string_view master_password_text(std::string_view password) {
    return trim_unicode_whitespace(password);
}

Result<std::string> hash_master_password(std::string_view password) {
    // sodium_init must succeed before randombytes_buf is used; a negative result fails before
    // anything is hashed.
    if (sodium_init() < 0)
        return fail("The system random generator could not be initialised.");
    const std::string_view text = master_password_text(password);
    std::array<std::uint8_t, kSaltBytes> salt{};
    randombytes_buf(salt.data(), salt.size());

    const std::size_t length = argon2_encodedlen(kHashPasses, kHashMemoryKiB, kHashLanes,
                                                 static_cast<std::uint32_t>(kSaltBytes),
                                                 static_cast<std::uint32_t>(kHashBytes), Argon2_id);
    // The buffer is zero-filled, so encoded.data() later reads as a NUL-terminated string ending
    // where the library stopped writing.
    std::vector<char> encoded(length, '\0');
    const int code =
        argon2id_hash_encoded(kHashPasses, kHashMemoryKiB, kHashLanes, text.data(), text.size(),
                              salt.data(), salt.size(), kHashBytes, encoded.data(), encoded.size());
    // The local salt copy is wiped on success and failure alike; on success it is already embedded
    // in the encoded string.
    sodium_memzero(salt.data(), salt.size());
    if (code != ARGON2_OK)
        return fail(argon2_error_message(code));
    return std::string(encoded.data());
}

bool verify_master_password(std::string_view password, std::string_view phc) {
    // The string is handed to the library as a C string, which would see only the text before an
    // embedded NUL, so such input is rejected outright.
    if (phc.find('\0') != std::string_view::npos)
        return false;
    const std::string_view text = master_password_text(password);
    for (const Variant& variant : kVariants) {
        if (phc.substr(0, variant.prefix.size()) != variant.prefix)
            continue;
        // The copy is made because a string_view need not be NUL-terminated, while argon2_verify
        // reads a C string.
        const std::string encoded(phc);
        return argon2_verify(encoded.c_str(), text.data(), text.size(), variant.type) == ARGON2_OK;
    }
    return false;
}

void wipe_secret(std::string& text) {
    // Only size() bytes are zeroed; any spare capacity beyond them is left as is.
    sodium_memzero(text.data(), text.size());
}

}  // namespace tavrinel::protect
