// Hashing and checking the master password: the PHC string's exact shape and parameters, fresh
// salts, trimming, hashes written with other parameters or variants, and strings that are no hash.
#include "protect/master_password.h"

#include <argon2.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrinel::protect {
namespace {

// The string is split at every '$'. The leading '$' yields an empty first field, so "$a$b" becomes
// "", "a", "b".
std::vector<std::string> fields(const std::string& phc) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t at = phc.find('$'); at != std::string::npos; at = phc.find('$', start)) {
        out.push_back(phc.substr(start, at - start));
        start = at + 1;
    }
    out.push_back(phc.substr(start));
    return out;
}

// A PHC string made directly with the library, with parameters of the test's choosing.
std::string library_hash(argon2_type type, std::uint32_t passes, std::uint32_t memory_kib,
                         const std::string& password) {
    // The salt is sixteen bytes, with a 32 byte tag, one lane and version 0x13. The parameters
    // vary by case and are read back from the string.
    const std::string salt = "saltsaltsaltsalt";
    std::vector<char> encoded(argon2_encodedlen(passes, memory_kib, 1,
                                                static_cast<std::uint32_t>(salt.size()), 32, type));
    EXPECT_EQ(argon2_hash(passes, memory_kib, 1, password.data(), password.size(), salt.data(),
                          salt.size(), nullptr, 32, encoded.data(), encoded.size(), type,
                          ARGON2_VERSION_13),
              ARGON2_OK);
    // The buffer sized by argon2_encodedlen ends in a NUL, and building the string from data()
    // stops there.
    return encoded.data();
}

// Unpadded Base64 of the 16 byte salt is 22 characters (128 bits / 6 rounds up). For the 32 byte
// hash it is 43 (256 bits / 6 rounds up).
TEST(MasterPasswordTest, HashIsAnArgon2idPhcStringWithTheFixedParameters) {
    auto hash = hash_master_password("correct horse");
    ASSERT_TRUE(hash.ok()) << hash.error();
    const auto parts = fields(*hash);
    ASSERT_EQ(parts.size(), 6u) << *hash;
    EXPECT_EQ(parts[0], "");
    EXPECT_EQ(parts[1], "argon2id");
    EXPECT_EQ(parts[2], "v=19");
    EXPECT_EQ(parts[3], "m=19456,t=2,p=1");
    EXPECT_EQ(parts[4].size(), 22u);
    EXPECT_EQ(parts[5].size(), 43u);
    EXPECT_EQ(hash->find('='), hash->find("v=19") + 1) << "no Base64 padding";
    EXPECT_TRUE(verify_master_password("correct horse", *hash));
    EXPECT_FALSE(verify_master_password("correct horse!", *hash));
}

// Two calls with the same password differ only through their random salts, and both still verify.
TEST(MasterPasswordTest, EveryHashHasItsOwnSaltAndBothVerify) {
    auto first = hash_master_password("same words");
    auto second = hash_master_password("same words");
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_NE(*first, *second);
    EXPECT_NE(fields(*first)[4], fields(*second)[4]);
    EXPECT_TRUE(verify_master_password("same words", *first));
    EXPECT_TRUE(verify_master_password("same words", *second));
}

// U+3000, U+00A0, tab and newline at the ends are all removed. Inner spaces are kept, so "open
// sesame" with two spaces fails.
TEST(MasterPasswordTest, ThePasswordIsTrimmedOfUnicodeWhiteSpace) {
    auto hash = hash_master_password("\u3000 open sesame\t\n");
    ASSERT_TRUE(hash.ok());
    EXPECT_TRUE(verify_master_password("open sesame", *hash));
    EXPECT_TRUE(verify_master_password("  open sesame\u00a0", *hash));
    EXPECT_FALSE(verify_master_password("open  sesame", *hash));
}

// Variant, passes and memory come from the string itself. Argon2i and Argon2d hashes verify as
// well as Argon2id ones.
TEST(MasterPasswordTest, HashesWithOtherParametersAndVariantsVerifyByTheirOwnFields) {
    struct Case {
        argon2_type type;
        std::uint32_t passes;
        std::uint32_t memory_kib;
    };
    for (const Case c : {Case{Argon2_id, 1, 64}, Case{Argon2_id, 3, 256}, Case{Argon2_i, 2, 64},
                         Case{Argon2_d, 1, 128}}) {
        const std::string phc = library_hash(c.type, c.passes, c.memory_kib, "pass phrase");
        EXPECT_TRUE(verify_master_password("pass phrase", phc)) << phc;
        EXPECT_FALSE(verify_master_password("pass phrase 2", phc)) << phc;
    }
}

TEST(MasterPasswordTest, StringsThatAreNoArgon2HashNeverVerify) {
    auto hash = hash_master_password("abcd");
    ASSERT_TRUE(hash.ok());
    const std::string valid = *hash;
    // Cases in order: empty, plain words, a hash with its salt and hash fields empty, an unknown
    // variant (substr(9) keeps everything from "$v=19" on), another algorithm, a cut-off hash,
    // extra trailing characters, a NUL inside, and a salt of the right length in characters
    // outside Base64.
    const std::string cases[] = {
        "",
        "abcd",
        "not a hash",
        "$argon2id$v=19$m=19456,t=2,p=1$",
        "$argon2x" + valid.substr(9),
        "$scrypt$ln=15,r=8,p=1$c2FsdA$aGFzaA",
        valid.substr(0, valid.size() - 5),
        valid + "AAAA",
        std::string(valid).insert(10, 1, '\0'),
        "$argon2id$v=19$m=19456,t=2,p=1$!!!!!!!!!!!!!!!!!!!!!!$" + fields(valid)[5],
    };
    for (const std::string& phc : cases)
        EXPECT_FALSE(verify_master_password("abcd", phc)) << phc;
}

// wipe_secret keeps the size but sets every byte to zero. The long text makes the string use heap
// storage rather than its small inline buffer.
TEST(MasterPasswordTest, WipedSecretHoldsOnlyZeros) {
    std::string secret = "a password long enough to live on the heap";
    const std::size_t size = secret.size();
    wipe_secret(secret);
    EXPECT_EQ(secret, std::string(size, '\0'));
}

}  // namespace
}  // namespace tavrinel::protect
