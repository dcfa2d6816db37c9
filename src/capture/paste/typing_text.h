// Text prepared for direct typing: line ends as single carriage returns, UTF-16 code units,
// and the batches in which they are sent.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tavrinel::capture::paste {

// Longest text (in Unicode scalar values) that is typed rather than pasted.
inline constexpr std::size_t kDirectTypingMaxChars = 800;
// UTF-16 units sent per key-input batch.
inline constexpr std::size_t kTypingBatchUnits = 96;

// Every CR LF pair becomes one CR, then every remaining LF becomes CR.
std::string normalize_line_ends_for_typing(std::string_view text);

// UTF-16 code units of UTF-8 `text`; invalid sequences become U+FFFD.
std::u16string utf16_units(std::string_view text);

// Consecutive slices of at most kTypingBatchUnits units (views into `units`).
std::vector<std::u16string_view> typing_batches(std::u16string_view units);

// Number of Unicode scalar values in UTF-8 `text` (an invalid sequence counts as one).
std::size_t count_scalar_values(std::string_view text);

// Whether `text` is short enough to be typed directly; an empty text is.
bool fits_direct_typing(std::string_view text);

}  // namespace tavrinel::capture::paste
