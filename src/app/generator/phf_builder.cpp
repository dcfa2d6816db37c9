// Hash, displace and compress: keys are grouped into buckets by g, the largest bucket first, and
// each bucket takes the first displacement pair that puts all its keys into free, distinct slots.
#include "app/generator/phf_builder.h"

#include <algorithm>
#include <numeric>

namespace tavrinel::app {
namespace {

// Sets the bucket count in try_layout: one displacement pair per five keys, rounded up, so 12 keys
// share (12 + 4) / 5 = 3 pairs.
constexpr size_t kKeysPerDisplacement = 5;
// How many hash keys build_phf_layout tries, each derived from the one before by next_hash_key,
// before it gives up.
constexpr int kMaxAttempts = 64;

// Mixes the bits of the previous hash key into the next one, so a failed attempt hashes every key
// afresh, while the sequence of keys stays fixed for a given first key.
uint64_t next_hash_key(uint64_t key) {
    uint64_t z = key + 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// Fills displacements and slot_keys as it goes and leaves them partly written when it fails; the
// next attempt assigns both again, so nothing carries over between attempts.
bool try_layout(const std::vector<PhfHashes>& hashes, PhfLayout& layout) {
    const uint32_t n = static_cast<uint32_t>(hashes.size());
    const size_t bucket_count = (hashes.size() + kKeysPerDisplacement - 1) / kKeysPerDisplacement;
    std::vector<std::vector<size_t>> buckets(bucket_count);
    for (size_t i = 0; i < hashes.size(); ++i)
        buckets[hashes[i].g % bucket_count].push_back(i);
    std::vector<size_t> order(bucket_count);
    std::iota(order.begin(), order.end(), 0);
    // Largest buckets go first, while most slots are still free; the stable sort keeps equal-sized
    // buckets in index order, so the search gives the same result on every run.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return buckets[a].size() > buckets[b].size(); });

    constexpr size_t kFree = static_cast<size_t>(-1);
    layout.displacements.assign(bucket_count, PhfDisplacement{0, 0});
    layout.slot_keys.assign(n, kFree);
    std::vector<uint32_t> slots;
    for (size_t bucket : order) {
        const std::vector<size_t>& members = buckets[bucket];
        if (members.empty())
            continue;
        bool placed = false;
        // Tries each (d1, d2) below n in order, so one bucket costs up to n squared trials, and
        // the first pair that fits is kept.
        for (uint32_t d1 = 0; d1 < n && !placed; ++d1) {
            for (uint32_t d2 = 0; d2 < n && !placed; ++d2) {
                slots.clear();
                bool fits = true;
                for (size_t key : members) {
                    const PhfDisplacement trial{d1, d2};
                    // With a one-element span, phf_slot uses the trial pair whatever g is; a later
                    // lookup reaches the same pair through g mod bucket_count, the value that put
                    // the key in this bucket.
                    const uint32_t slot = phf_slot(hashes[key], {&trial, 1}, n);
                    // Rejects a slot that an earlier bucket already took, or that another key of
                    // this bucket took in this trial. Two equal keys hash alike and collide under
                    // every pair, so duplicate keys fail every attempt.
                    if (layout.slot_keys[slot] != kFree ||
                        std::find(slots.begin(), slots.end(), slot) != slots.end()) {
                        fits = false;
                        break;
                    }
                    slots.push_back(slot);
                }
                if (!fits)
                    continue;
                layout.displacements[bucket] = PhfDisplacement{d1, d2};
                for (size_t i = 0; i < members.size(); ++i)
                    layout.slot_keys[slots[i]] = members[i];
                placed = true;
            }
        }
        if (!placed)
            return false;
    }
    return true;
}

}  // namespace

Result<PhfLayout> build_phf_layout(const std::vector<std::string>& keys, uint64_t first_hash_key) {
    PhfLayout layout;
    layout.hash_key = first_hash_key;
    // With no keys the layout has no displacements or slots, and PerfectHashMap::find then returns
    // nullptr for any key.
    if (keys.empty())
        return layout;
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        std::vector<PhfHashes> hashes;
        hashes.reserve(keys.size());
        for (const std::string& key : keys)
            hashes.push_back(phf_hashes(key, layout.hash_key));
        if (try_layout(hashes, layout))
            return layout;
        layout.hash_key = next_hash_key(layout.hash_key);
    }
    return fail("no collision-free perfect-hash layout found for " + std::to_string(keys.size()) +
                " keys");
}

}  // namespace tavrinel::app
