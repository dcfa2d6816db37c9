// Build-time search for a collision-free perfect-hash layout (hash, displace and compress) over a
// fixed key set; the generator of the embedded file table calls it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/web_asset_table.h"
#include "common/result.h"

namespace tavrinel::app {

struct PhfLayout {
    uint64_t hash_key = 0;
    std::vector<PhfDisplacement> displacements;
    // slot_keys[slot] is the index (into the input keys) of the key stored in that slot.
    std::vector<size_t> slot_keys;
};

// The first hash key tried; later attempts derive new keys from it deterministically.
inline constexpr uint64_t kFirstPhfHashKey = 0x6f99e27c5e90dee2ULL;

// Finds a hash key and displacements under which every key gets its own slot, using one
// displacement pair per five keys. Keys must be distinct; fails when no layout turns up.
Result<PhfLayout> build_phf_layout(const std::vector<std::string>& keys,
                                   uint64_t first_hash_key = kFirstPhfHashKey);

}  // namespace tavrinel::app
