// Lookups in the embedded file table and the Brotli decoding of one stored file per request.
// Nothing is cached: every get decodes the stream again into a new buffer.
#include "app/web_asset_table.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>

namespace tavrinel::app {

Result<std::vector<unsigned char>> brotli_decompress(AssetBytes stream) {
    constexpr size_t kBufferSize = 4096;
    BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    if (state == nullptr)
        return fail("failed to create the Brotli decoder");
    // Destroys the decoder on every return path, including each failure below.
    struct Destroy {
        BrotliDecoderState* state;
        ~Destroy() { BrotliDecoderDestroyInstance(state); }
    } destroy{state};

    std::vector<unsigned char> out;
    // The compressed size is only a starting capacity; the output grows beyond it as needed.
    out.reserve(stream.size());
    std::array<uint8_t, kBufferSize> in_buffer;
    std::array<uint8_t, kBufferSize> out_buffer;
    size_t consumed = 0;
    size_t available_in = 0;
    const uint8_t* next_in = in_buffer.data();
    for (;;) {
        // Refills the input chunk only after the decoder has taken all of the last one, copying at
        // most 4096 bytes of the stream each time.
        if (available_in == 0 && consumed < stream.size()) {
            available_in = std::min(kBufferSize, stream.size() - consumed);
            std::copy_n(stream.data() + consumed, available_in, in_buffer.data());
            consumed += available_in;
            next_in = in_buffer.data();
        }
        size_t available_out = out_buffer.size();
        uint8_t* next_out = out_buffer.data();
        const BrotliDecoderResult result = BrotliDecoderDecompressStream(
            state, &available_in, &next_in, &available_out, &next_out, nullptr);
        // Appends whatever the decoder wrote this round, which may be nothing, before the result
        // is checked, so the last bytes of a successful stream are kept.
        out.insert(out.end(), out_buffer.data(), next_out);
        switch (result) {
            case BROTLI_DECODER_RESULT_SUCCESS:
                // Success means the decoder reached the end of a Brotli stream; any byte still
                // unread, buffered or not yet copied, means the entry holds more than that one
                // stream.
                if (available_in != 0 || consumed != stream.size()) {
                    return fail("Brotli stream has trailing bytes");
                }
                return out;
            case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
                break;
            case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
                // The decoder asks for more input, but the whole stream has already been handed
                // over.
                if (consumed == stream.size())
                    return fail("Brotli stream is truncated");
                break;
            case BROTLI_DECODER_RESULT_ERROR:
                return fail(std::string("Brotli decoding failed: ") +
                            BrotliDecoderErrorString(BrotliDecoderGetErrorCode(state)));
        }
    }
}

std::optional<Result<std::vector<unsigned char>>> WebAssetTable::get(std::string_view key) const {
    const auto* entry = files.find(key);
    if (entry == nullptr)
        return std::nullopt;
    // A missing key gives nullopt and a damaged stream gives a failed Result, so callers can tell
    // "not found" apart from "broken".
    return brotli_decompress(entry->value);
}

}  // namespace tavrinel::app
