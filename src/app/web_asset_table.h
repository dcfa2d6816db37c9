// WebAssetTable: the page's files, Brotli-compressed into the program, behind a perfect-hash map
// keyed by URL path. The generated table is built at compile time; lookups never allocate.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "app/perfect_hash.h"
#include "common/result.h"

namespace tavrinel::app {

using AssetBytes = std::span<const unsigned char>;
using ScriptHashList = std::span<const std::string_view>;

struct WebAssetTable {
    // URL path ("/index.html") to the complete Brotli stream of that file.
    PerfectHashMap<AssetBytes> files;
    // Content-security-policy sources: "'sha256-<Base64 of the script bundle's digest>'".
    ScriptHashList script_hashes;
    // Page path to its hash sources; empty.
    PerfectHashMap<ScriptHashList> page_hashes;

    // The decompressed file, freshly decoded on every call; nullopt when the key is missing.
    // A damaged stream fails with the decoder's error.
    std::optional<Result<std::vector<unsigned char>>> get(std::string_view key) const;
};

// Decodes one complete Brotli stream through two 4 KiB buffers.
Result<std::vector<unsigned char>> brotli_decompress(AssetBytes stream);

}  // namespace tavrinel::app
