// The fragment inside clipboard HTML: by the header's byte offsets, else by the comment
// markers, else the whole trimmed text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavrinel::store {

// The decimal number right after the first `marker` in `text`; none when the marker is
// missing, no digit follows or the number overflows 64 bits.
std::optional<std::uint64_t> parse_html_fragment_offset(std::string_view text,
                                                        std::string_view marker);

// The fragment to keep or write; none only when `html` is empty or all whitespace.
std::optional<std::string> extract_html_fragment(std::string_view html);

}  // namespace tavrinel::store
