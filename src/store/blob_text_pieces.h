// Walks a stored text value in pieces without holding it whole: each piece ends on a whole
// UTF-8 sequence, so checks and measures of the pieces add up to those of the whole text.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/result.h"
#include "common/utf8.h"
#include "store/sqlite_db.h"

namespace tavrinel::store {

// Hands `visit` (string_view piece, size_t offset) -> Status the value in pieces of about
// `chunk_bytes`, with the byte offset of each; a piece never ends inside a UTF-8 sequence that
// the following bytes may complete. Stops at the first failed read or visit.
template <class Visit>
Status for_each_text_piece(const sqlite::BlobReader& value, std::size_t chunk_bytes,
                           Visit&& visit) {
    std::string buffer;
    std::size_t offset = 0;
    while (offset < value.size()) {
        const std::size_t buffer_offset = offset - buffer.size();
        const std::size_t count = std::min(chunk_bytes, value.size() - offset);
        const std::size_t kept = buffer.size();
        buffer.resize(kept + count);
        TAVRINEL_CHECK(value.read(
            offset, std::span(reinterpret_cast<std::uint8_t*>(buffer.data()) + kept, count)));
        offset += count;
        const std::size_t usable =
            offset == value.size() ? buffer.size() : utf8_complete_prefix_length(buffer);
        TAVRINEL_CHECK(visit(std::string_view(buffer.data(), usable), buffer_offset));
        buffer.erase(0, usable);
    }
    return ok_status();
}

}  // namespace tavrinel::store
