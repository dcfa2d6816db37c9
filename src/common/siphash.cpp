// SipHash as defined by Aumasson and Bernstein, parameterised by round counts.
// The 128-bit form differs only in the initial v1 tweak and the two finalisation passes.
#include "common/siphash.h"

namespace tavrinel {
namespace {

// Callers pass only 13, 16, 17, 21 and 32, so neither shift reaches 64.
constexpr std::uint64_t rotl(std::uint64_t value, int bits) {
    return (value << bits) | (value >> (64 - bits));
}

// Least significant byte first: 0x0102 puts 0x02 in out[0] and 0x01 in out[1].
void store_le(std::uint8_t* out, std::uint64_t value) {
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

template <int C, int D>
SipHasher<C, D>::SipHasher(std::uint64_t k0, std::uint64_t k1, bool wide_output)
    : v0_(k0 ^ 0x736f6d6570736575ULL),
      v1_(k1 ^ 0x646f72616e646f6dULL),
      v2_(k0 ^ 0x6c7967656e657261ULL),
      v3_(k1 ^ 0x7465646279746573ULL) {
    if (wide_output)
        v1_ ^= 0xee;
}

// One mixing round of additions, rotations and XORs across all four words; compress runs it C
// times per block and finalize_word D times.
template <int C, int D>
void SipHasher<C, D>::round() {
    v0_ += v1_;
    v1_ = rotl(v1_, 13);
    v1_ ^= v0_;
    v0_ = rotl(v0_, 32);
    v2_ += v3_;
    v3_ = rotl(v3_, 16);
    v3_ ^= v2_;
    v0_ += v3_;
    v3_ = rotl(v3_, 21);
    v3_ ^= v0_;
    v2_ += v1_;
    v1_ = rotl(v1_, 17);
    v1_ ^= v2_;
    v2_ = rotl(v2_, 32);
}

template <int C, int D>
void SipHasher<C, D>::compress(std::uint64_t block) {
    v3_ ^= block;
    for (int i = 0; i < C; ++i)
        round();
    v0_ ^= block;
}

template <int C, int D>
void SipHasher<C, D>::update(std::span<const std::uint8_t> bytes) {
    // Bytes gather little-endian in tail_, and each full 8-byte word is compressed at once. After
    // 10 bytes, one word is compressed and tail_ holds the last two, so the result does not depend
    // on how the input is split across calls.
    total_length_ += bytes.size();
    for (std::uint8_t byte : bytes) {
        tail_ |= static_cast<std::uint64_t>(byte) << (8 * tail_length_);
        if (++tail_length_ == 8) {
            compress(tail_);
            tail_ = 0;
            tail_length_ = 0;
        }
    }
}

template <int C, int D>
void SipHasher<C, D>::update(std::string_view bytes) {
    update(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                         bytes.size()));
}

template <int C, int D>
std::uint64_t SipHasher<C, D>::finalize_word(std::uint8_t marker) {
    v2_ ^= marker;
    for (int i = 0; i < D; ++i)
        round();
    return v0_ ^ v1_ ^ v2_ ^ v3_;
}

template <int C, int D>
std::uint64_t SipHasher<C, D>::finish64() {
    // The last block holds the pending bytes, with the low 8 bits of the total length in its top
    // byte; for 10 bytes that top byte is 0x0A. Finishing changes the state, so it ends the
    // hashing.
    compress(tail_ | (total_length_ << 56));
    return finalize_word(0xff);
}

template <int C, int D>
SipHash128 SipHasher<C, D>::finish128() {
    compress(tail_ | (total_length_ << 56));
    SipHash128 out{};
    store_le(out.data(), finalize_word(0xee));
    // The second word continues from the state the first left behind, after this v1 tweak. Bytes 0
    // to 7 of the result hold the first word and bytes 8 to 15 the second.
    v1_ ^= 0xdd;
    store_le(out.data() + 8, finalize_word(0));
    return out;
}

// Member definitions exist only in this file, so other files can link against these two round
// counts only.
template class SipHasher<1, 3>;
template class SipHasher<2, 4>;

std::uint64_t siphash13_64(std::uint64_t k0, std::uint64_t k1,
                           std::span<const std::uint8_t> bytes) {
    SipHasher13 hasher(k0, k1);
    hasher.update(bytes);
    return hasher.finish64();
}

SipHash128 siphash13_128(std::uint64_t k0, std::uint64_t k1, std::span<const std::uint8_t> bytes) {
    SipHasher13 hasher(k0, k1, true);
    hasher.update(bytes);
    return hasher.finish128();
}

}  // namespace tavrinel
