// The backup archive as the export writes it, byte for byte: the head with "formatVersion" and
// "exportedAt", one pretty-printed object per clip inside "clips", and the tail.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/clip_records.h"

namespace tavrinel::history {

inline constexpr std::uint32_t kArchiveFormatVersion = 1;

// Everything before the first clip: the opening brace, "formatVersion", "exportedAt" with
// `exported_at` as a JSON string, and the line that opens "clips".
std::string archive_head(std::string_view exported_at);

// Appends one clip: ",\n" unless it is the first, four blanks, then the object with its nine
// keys each on a line of its own two blanks in and the closing brace at the start of a line.
// Every stored value is written as it is (a locked clip's too); text that is not UTF-8 is written
// with U+FFFD in place of each bad sequence, so the file always reads back.
void append_archived_clip(std::string& out, const store::StoredClip& clip, bool first);

// After the last clip.
inline constexpr std::string_view kArchiveTail = "\n  ]\n}\n";

}  // namespace tavrinel::history
