// SipHash vectors: the published SipHash-2-4 vectors (64 and 128 bit, key 00..0f) check the
// shared construction; SipHash-1-3 vectors come from the 1-3 reference table and zero keys.
#include "common/siphash.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace tavrinel {
namespace {

// Read as little-endian words, these are the key bytes 00..07 and 08..0f, together the 00..0f key
// the vectors are given for.
constexpr std::uint64_t kK0 = 0x0706050403020100ULL;
constexpr std::uint64_t kK1 = 0x0f0e0d0c0b0a0908ULL;

// The vector messages are the bytes 0, 1, 2, ... up to length - 1; the lengths used here stay far
// below 256, so the cast never wraps.
std::vector<std::uint8_t> counting_bytes(std::size_t length) {
    std::vector<std::uint8_t> bytes(length);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<std::uint8_t>(i);
    return bytes;
}

// Writes each output byte as two lowercase hex digits in array order, the form the expected
// strings use; digits holds the two digits and the terminator snprintf adds.
std::string hex(const SipHash128& bytes) {
    std::string out;
    char digits[3];
    for (std::uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        out += digits;
    }
    return out;
}

TEST(SipHash, ReferenceVectorsOfSipHash24) {
    struct Case {
        std::size_t length;
        std::uint64_t hash64;
        const char* hash128;
    };
    // Lengths 0 to 3, 15 and 63 cover the empty message, short tails, one full 8-byte block with a
    // 7-byte tail and several blocks with a 7-byte tail.
    const Case cases[] = {{0, 0x726fdb47dd0e0e31ULL, "a3817f04ba25a8e66df67214c7550293"},
                          {1, 0x74f839c593dc67fdULL, "da87c1d86b99af44347659119b22fc45"},
                          {2, 0x0d6c8009d9a94f5aULL, "8177228da4a45dc7fca38bdef60affe4"},
                          {3, 0x85676696d7fb7e2dULL, "9c70b60c5267a94e5f33b6b02985ed51"},
                          {15, 0xa129ca6149be45e5ULL, "5493e99933b0a8117e08ec0f97cfc3d9"},
                          {63, 0x958a324ceb064572ULL, "5150d1772f50834a503e069a973fbd7c"}};
    for (const Case& c : cases) {
        const auto message = counting_bytes(c.length);
        SipHasher<2, 4> narrow(kK0, kK1);
        narrow.update(message);
        EXPECT_EQ(narrow.finish64(), c.hash64) << c.length;
        // The third constructor argument selects 128-bit output; it is fixed at construction,
        // before any update, and the same key and message are then checked through finish128.
        SipHasher<2, 4> wide(kK0, kK1, true);
        wide.update(message);
        EXPECT_EQ(hex(wide.finish128()), c.hash128) << c.length;
    }
}

TEST(SipHash, SipHash13With64BitOutput) {
    // Key 00..0f, empty message: the first entry of the SipHash-1-3 reference table.
    EXPECT_EQ(siphash13_64(kK0, kK1, {}), 0xabac0158050fc4dcULL);
    struct Case {
        std::size_t length;
        std::uint64_t hash;
    };
    // Zero keys over 00, 01, ...: the same values as an independent SipHash-1-3 (zero-keyed).
    const Case zero_key[] = {{1, 0x68a914128e01e473ULL},
                             {7, 0x2f098ab0c751325aULL},
                             {8, 0xead411e67ebe2eeaULL},
                             {15, 0xf30eb725bb91c9eaULL},
                             {63, 0x385d3e39e5f37359ULL}};
    for (const Case& c : zero_key) {
        // Zero keys with the same counting messages; lengths 7, 8 and 15 sit on each side of the
        // 8-byte block boundary.
        EXPECT_EQ(siphash13_64(0, 0, counting_bytes(c.length)), c.hash) << c.length;
    }
}

TEST(SipHash, SipHash13With128BitOutput) {
    EXPECT_EQ(hex(siphash13_128(kK0, kK1, {})), "e77ebcb22788a5befd62db6add303001");
    // Fifteen bytes make one full block plus a 7-byte tail in the 128-bit path.
    EXPECT_EQ(hex(siphash13_128(kK0, kK1, counting_bytes(15))), "c17e5505b2bd526c2921cdec1e7e0109");
}

TEST(SipHash, IncrementalUpdatesEqualOneMessage) {
    const auto message = counting_bytes(100);
    const std::uint64_t whole = siphash13_64(kK0, kK1, message);
    // Splits cover an empty first part, cuts inside the first block, cuts on the block boundaries
    // 8 and 64 and just after one, and an empty second part at 100, so partial words must carry
    // across update calls.
    for (std::size_t split : {0u, 1u, 7u, 8u, 9u, 64u, 99u, 100u}) {
        SipHasher13 hasher(kK0, kK1);
        hasher.update(std::span(message).first(split));
        hasher.update(std::span(message).subspan(split));
        EXPECT_EQ(hasher.finish64(), whole) << split;
    }
}

}  // namespace
}  // namespace tavrinel
