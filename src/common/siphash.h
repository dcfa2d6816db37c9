// SipHash-1-3 (one compression round per block, three finalisation rounds) with 64-bit
// and 128-bit output, over one message or fed incrementally.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tavrinel {

// The 128-bit output as the reference implementation writes it: bytes 0..7 are the first
// 64-bit word in little-endian order, bytes 8..15 the second.
using SipHash128 = std::array<std::uint8_t, 16>;

// Incremental SipHash with `CompressionRounds` and `FinalizationRounds` rounds. The 1-3
// instances below are what the program uses; other round counts exist for checking.
template <int CompressionRounds, int FinalizationRounds>
class SipHasher {
  public:
    // `wide_output` selects the 128-bit variant; it must be true exactly when finish128 is used.
    SipHasher(std::uint64_t k0, std::uint64_t k1, bool wide_output = false);

    void update(std::span<const std::uint8_t> bytes);
    void update(std::string_view bytes);

    // Finishes the message; call once, then discard the hasher.
    std::uint64_t finish64();
    SipHash128 finish128();

  private:
    void compress(std::uint64_t block);
    void round();
    std::uint64_t finalize_word(std::uint8_t marker);

    std::uint64_t v0_, v1_, v2_, v3_;
    std::uint64_t tail_ = 0;
    std::size_t tail_length_ = 0;
    std::uint64_t total_length_ = 0;
};

extern template class SipHasher<1, 3>;
extern template class SipHasher<2, 4>;

using SipHasher13 = SipHasher<1, 3>;

std::uint64_t siphash13_64(std::uint64_t k0, std::uint64_t k1, std::span<const std::uint8_t> bytes);
SipHash128 siphash13_128(std::uint64_t k0, std::uint64_t k1, std::span<const std::uint8_t> bytes);

}  // namespace tavrinel
