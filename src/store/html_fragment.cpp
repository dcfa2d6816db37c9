// Fragment extraction from clipboard HTML ("StartFragment:"/"EndFragment:" byte offsets
// into the trimmed text, or the <!--StartFragment--> comment markers).
#include "store/html_fragment.h"

#include <limits>

#include "common/utf8.h"

namespace tavrinel::store {

std::optional<std::uint64_t> parse_html_fragment_offset(std::string_view text,
                                                        std::string_view marker) {
    // Only the first occurrence of the marker counts, and the digits must follow it directly:
    // "StartFragment: 12" gives none, and "StartFragment:0012x" gives 12.
    const std::size_t found = text.find(marker);
    if (found == std::string_view::npos)
        return std::nullopt;
    std::size_t offset = found + marker.size();
    if (offset >= text.size() || text[offset] < '0' || text[offset] > '9')
        return std::nullopt;
    std::uint64_t value = 0;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    for (; offset < text.size() && text[offset] >= '0' && text[offset] <= '9'; ++offset) {
        const auto digit = static_cast<std::uint64_t>(text[offset] - '0');
        // Checks before multiplying, so value * 10 + digit never wraps.
        if (value > (kMax - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::optional<std::string> extract_html_fragment(std::string_view html) {
    const std::string_view trimmed = trim_unicode_whitespace(html);
    if (trimmed.empty())
        return std::nullopt;

    std::optional<std::string_view> candidate;
    const auto start = parse_html_fragment_offset(trimmed, "StartFragment:");
    const auto end = parse_html_fragment_offset(trimmed, "EndFragment:");
    // Both offsets index the trimmed text. The strict start < end rejects an empty range, and the
    // boundary tests keep the cut from splitting a multi-byte character. "StartFragment:10 ...
    // EndFragment:5" fails here and falls back to the comment markers.
    if (start && end && *start < *end && *end <= trimmed.size() &&
        is_utf8_char_boundary(trimmed, *start) && is_utf8_char_boundary(trimmed, *end)) {
        candidate = trimmed.substr(*start, *end - *start);
    } else {
        constexpr std::string_view kStartMarker = "<!--StartFragment-->";
        constexpr std::string_view kEndMarker = "<!--EndFragment-->";
        const std::size_t open = trimmed.find(kStartMarker);
        if (open != std::string_view::npos) {
            const std::size_t body = open + kStartMarker.size();
            // The end marker is searched for only after the start marker, so an end marker that
            // appears earlier is ignored.
            const std::size_t close = trimmed.find(kEndMarker, body);
            if (close != std::string_view::npos)
                candidate = trimmed.substr(body, close - body);
        }
    }
    if (candidate) {
        const std::string_view fragment = trim_unicode_whitespace(*candidate);
        // A fragment that is empty after trimming is not returned; the whole trimmed text is used
        // instead.
        if (!fragment.empty())
            return std::string(fragment);
    }
    return std::string(trimmed);
}

}  // namespace tavrinel::store
