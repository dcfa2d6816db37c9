// Base64 in its four variants, and strict decoding.
// Vectors are those of RFC 4648 section 10 plus bytes that differ between the alphabets.
#include "common/base64.h"

#include <gtest/gtest.h>

namespace tavrinel {
namespace {

TEST(Base64, EncodesTheRfcVectorsWithAndWithoutPadding) {
    struct Case {
        std::string_view plain, padded, unpadded;
    };
    const Case cases[] = {{"", "", ""},
                          {"f", "Zg==", "Zg"},
                          {"fo", "Zm8=", "Zm8"},
                          {"foo", "Zm9v", "Zm9v"},
                          {"foob", "Zm9vYg==", "Zm9vYg"},
                          {"fooba", "Zm9vYmE=", "Zm9vYmE"},
                          {"foobar", "Zm9vYmFy", "Zm9vYmFy"}};
    for (const Case& c : cases) {
        EXPECT_EQ(base64_encode(c.plain), c.padded);
        EXPECT_EQ(base64_encode(c.plain, Base64Variant::kStandardNoPadding), c.unpadded);
        auto decoded = base64_decode(c.padded);
        ASSERT_TRUE(decoded.ok()) << decoded.error();
        EXPECT_EQ(std::string(decoded->begin(), decoded->end()), c.plain);
        auto unpadded = base64_decode(c.unpadded, Base64Variant::kUrlSafeNoPadding);
        ASSERT_TRUE(unpadded.ok());
        EXPECT_EQ(std::string(unpadded->begin(), unpadded->end()), c.plain);
    }
}

TEST(Base64, AlphabetsDifferInTheLastTwoSymbols) {
    const std::string bytes = "\xFB\xFF\xBF";
    EXPECT_EQ(base64_encode(bytes), "+/+/");
    EXPECT_EQ(base64_encode(bytes, Base64Variant::kUrlSafe), "-_-_");
    EXPECT_FALSE(base64_decode("-_-_").ok());
    EXPECT_FALSE(base64_decode("+/+/", Base64Variant::kUrlSafe).ok());
    // 18 bytes give 24 characters without padding, as pairing tokens need.
    EXPECT_EQ(base64_encode(std::string(18, '\x01'), Base64Variant::kUrlSafeNoPadding).size(), 24u);
}

TEST(Base64, RejectsNonCanonicalOrBrokenText) {
    struct Case {
        std::string_view text;
        Base64Variant variant;
    };
    const Case cases[] = {
        {"aGVsbG8", Base64Variant::kStandard},            // padding missing
        {"aGVsbG8==", Base64Variant::kStandard},          // too much padding
        {"aGVsbG9=", Base64Variant::kStandard},           // unused bits set
        {"aGVs bG8=", Base64Variant::kStandard},          // space inside
        {"aGVsbG8=", Base64Variant::kStandardNoPadding},  // padding where none belongs
        {"Zg=", Base64Variant::kStandard},                // short padding
        {"Z", Base64Variant::kStandardNoPadding},         // dangling symbol
        {"$$$$", Base64Variant::kStandard},
    };
    for (const Case& c : cases) {
        auto decoded = base64_decode(c.text, c.variant);
        EXPECT_FALSE(decoded.ok()) << c.text;
        if (!decoded.ok()) {
            EXPECT_EQ(decoded.error().rfind("Invalid Base64: ", 0), 0u);
        }
    }
    EXPECT_EQ(base64_decode("aGVs bG8=").error(),
              "Invalid Base64: unexpected character or padding at offset 4");
}

TEST(Base64, RoundTripsEveryByteValue) {
    std::vector<std::uint8_t> bytes(256);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i);
    for (Base64Variant variant : {Base64Variant::kStandard, Base64Variant::kStandardNoPadding,
                                  Base64Variant::kUrlSafe, Base64Variant::kUrlSafeNoPadding}) {
        auto decoded = base64_decode(base64_encode(bytes, variant), variant);
        ASSERT_TRUE(decoded.ok());
        EXPECT_EQ(*decoded, bytes);
    }
}

}  // namespace
}  // namespace tavrinel
