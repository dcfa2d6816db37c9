// Tests of the perfect-hash maps: the hash split against known slots, and the build-time search
// that must give every key its own slot.
#include "app/perfect_hash.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/generator/phf_builder.h"

namespace tavrinel::app {
namespace {

// g and f1 are the upper and lower halves of the first output word, f2 the lower half of the
// second (values from an independent SipHash-1-3-128 computation with keys 0 and the hash key).
TEST(PerfectHashTest, HashSplitsTheTwoOutputWords) {
    // Each case pairs a key with its expected g, f1 and f2 under the same hash key. The empty key
    // is hashed like any other.
    struct Case {
        const char* key;
        PhfHashes expected;
    };
    const Case cases[] = {
        {"/index.html", {0x66f0aa48u, 0xdc4a3b5au, 0x8c5634aeu}},
        {"", {0x9c82fe9au, 0x2c86385fu, 0x4211d7cbu}},
    };
    for (const Case& c : cases) {
        const PhfHashes hashes = phf_hashes(c.key, 0x6f99e27c5e90dee2ULL);
        EXPECT_EQ(hashes.g, c.expected.g) << c.key;
        EXPECT_EQ(hashes.f1, c.expected.f1) << c.key;
        EXPECT_EQ(hashes.f2, c.expected.f2) << c.key;
    }
    // With a single displacement pair of zeros, d2 + f1*d1 + f2 reduces to f2, so the slot is f2
    // mod 5; here f2 is 0x8c5634ae, from "/index.html" above.
    const PhfDisplacement zero[] = {{0, 0}};
    EXPECT_EQ(phf_slot(phf_hashes("/index.html", 0x6f99e27c5e90dee2ULL), zero, 5), 0x8c5634aeu % 5);
}

TEST(PerfectHashTest, SlotArithmeticWrapsIn32Bits) {
    // The values sit near 2^32 so that the sums overflow. For example, f1*d1 is 0xffffffff*3 =
    // 0x2fffffffd, which wraps to 0xfffffffd.
    const PhfHashes hashes{7, 0xffffffffu, 0xfffffff0u};
    const PhfDisplacement pair[] = {{3, 0xffffffffu}};
    // d2 + f1*d1 + f2 = 0xffffffff + 0xfffffffd + 0xfffffff0 (mod 2^32) = 0xffffffec.
    EXPECT_EQ(phf_slot(hashes, pair, 1000), 0xffffffecu % 1000);
}

// Each key is distinct because it is built from its index, for example "/assets/file-0.js".
std::vector<std::string> numbered_keys(size_t count) {
    std::vector<std::string> keys;
    for (size_t i = 0; i < count; ++i)
        keys.push_back("/assets/file-" + std::to_string(i) + ".js");
    return keys;
}

class PhfBuilderTest : public ::testing::TestWithParam<size_t> {};

TEST_P(PhfBuilderTest, EveryKeyGetsItsOwnSlotAndIsFound) {
    const std::vector<std::string> keys = numbered_keys(GetParam());
    auto layout = build_phf_layout(keys);
    ASSERT_TRUE(layout.ok()) << layout.error();
    ASSERT_EQ(layout->slot_keys.size(), keys.size());
    // One displacement pair per five keys, rounded up: 1 key gives 1 pair, 6 give 2, 37 give 8 and
    // 500 give 100.
    EXPECT_EQ(layout->displacements.size(), (keys.size() + 4) / 5);
    // slot_keys maps each slot to a key index; a set of the same size shows that no index appears
    // twice.
    std::set<size_t> seen(layout->slot_keys.begin(), layout->slot_keys.end());
    EXPECT_EQ(seen.size(), keys.size());

    using Map = PerfectHashMap<int>;
    std::vector<Map::Entry> entries;
    // Entries are placed in slot order, and each value is the key's original index. The lookups
    // below then return the right value only if the hash sends each key to the slot that the
    // layout gave it.
    for (size_t slot = 0; slot < layout->slot_keys.size(); ++slot) {
        entries.push_back(
            {keys[layout->slot_keys[slot]], static_cast<int>(layout->slot_keys[slot])});
    }
    const Map map{layout->hash_key, layout->displacements, entries};
    for (size_t i = 0; i < keys.size(); ++i) {
        const Map::Entry* found = map.find(keys[i]);
        ASSERT_NE(found, nullptr) << keys[i];
        EXPECT_EQ(found->value, static_cast<int>(i));
    }
    // With a single key every lookup lands in slot 0, so a null result here requires the stored
    // key to be compared.
    EXPECT_EQ(map.find("/assets/not-there.js"), nullptr);
    EXPECT_EQ(map.find(""), nullptr);
}

// 5 and 6 fall on either side of the five-keys-per-pair boundary, and 500 runs the search on a
// larger set.
INSTANTIATE_TEST_SUITE_P(KeyCounts, PhfBuilderTest, ::testing::Values(1, 2, 5, 6, 37, 500));

// The build is deterministic: the same keys give the same hash key and the same slot order.
TEST(PhfBuilderTest, SameKeysGiveTheSameLayout) {
    const std::vector<std::string> keys = numbered_keys(23);
    auto first = build_phf_layout(keys);
    auto second = build_phf_layout(keys);
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_EQ(first->hash_key, second->hash_key);
    EXPECT_EQ(first->slot_keys, second->slot_keys);
}

// An empty key set builds without error, and a default-constructed map finds nothing.
TEST(PhfBuilderTest, EmptyKeySetGivesAnEmptyMap) {
    auto layout = build_phf_layout({});
    ASSERT_TRUE(layout.ok());
    EXPECT_TRUE(layout->displacements.empty());
    EXPECT_TRUE(layout->slot_keys.empty());
    const PerfectHashMap<int> empty{};
    EXPECT_EQ(empty.find("/index.html"), nullptr);
}

// Equal keys hash alike, so no displacement can put them in different slots, and the build reports
// an error.
TEST(PhfBuilderTest, DuplicateKeysCannotBePlaced) {
    EXPECT_FALSE(build_phf_layout({"/a", "/a"}).ok());
}

}  // namespace
}  // namespace tavrinel::app
