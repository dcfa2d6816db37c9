// Hashing and slot selection for the perfect-hash maps; the generator and the lookups share them.
// The hash is SipHash-1-3 in its 128-bit form keyed with (0, hash_key).
#include "app/perfect_hash.h"

#include "common/siphash.h"

namespace tavrinel::app {
namespace {

uint64_t little_endian_word(const SipHash128& hash, size_t offset) {
    uint64_t word = 0;
    for (size_t i = 0; i < 8; ++i)
        word |= static_cast<uint64_t>(hash[offset + i]) << (8 * i);
    return word;
}

}  // namespace

PhfHashes phf_hashes(std::string_view key, uint64_t hash_key) {
    const SipHash128 hash =
        siphash13_128(0, hash_key, {reinterpret_cast<const uint8_t*>(key.data()), key.size()});
    const uint64_t low = little_endian_word(hash, 0);
    const uint64_t high = little_endian_word(hash, 8);
    return PhfHashes{static_cast<uint32_t>(low >> 32), static_cast<uint32_t>(low),
                     static_cast<uint32_t>(high)};
}

uint32_t phf_slot(const PhfHashes& hashes, std::span<const PhfDisplacement> displacements,
                  uint32_t entry_count) {
    const PhfDisplacement& d = displacements[hashes.g % displacements.size()];
    return (d.d2 + hashes.f1 * d.d1 + hashes.f2) % entry_count;
}

}  // namespace tavrinel::app
