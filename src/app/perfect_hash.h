// The perfect-hash maps of the embedded file table: SipHash-1-3 (128-bit) split into g, f1, f2,
// one displacement pair per bucket, and a lookup that compares the stored key's bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tavrinel::app {

// The three values one key hashes to under a map's hash key.
struct PhfHashes {
    uint32_t g;
    uint32_t f1;
    uint32_t f2;
};

// SipHash-1-3 (128-bit form, keys 0 and `hash_key`) over the key's bytes, split into g, f1, f2.
PhfHashes phf_hashes(std::string_view key, uint64_t hash_key);

struct PhfDisplacement {
    uint32_t d1;
    uint32_t d2;
};

// The slot of a key: (d2 + f1 * d1 + f2) mod entry_count, in wrapping 32-bit arithmetic, with
// (d1, d2) the displacement at g mod the number of displacements. Both counts must be non-zero.
uint32_t phf_slot(const PhfHashes& hashes, std::span<const PhfDisplacement> displacements,
                  uint32_t entry_count);

// A perfect-hash map fixed at build time: every key sits in the slot phf_slot gives it.
template <class Value>
struct PerfectHashMap {
    struct Entry {
        std::string_view key;
        Value value;
    };

    uint64_t hash_key = 0;
    std::span<const PhfDisplacement> displacements;
    std::span<const Entry> entries;

    // The entry whose key has the same bytes as `key`, or nullptr.
    const Entry* find(std::string_view key) const {
        if (entries.empty() || displacements.empty())
            return nullptr;
        const uint32_t slot = phf_slot(phf_hashes(key, hash_key), displacements,
                                       static_cast<uint32_t>(entries.size()));
        const Entry& entry = entries[slot];
        return entry.key == key ? &entry : nullptr;
    }
};

}  // namespace tavrinel::app
