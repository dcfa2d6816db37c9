// Reading a backup archive with the strict JSON reader: both forms of the file and of each clip,
// the reader's error texts and positions, and progress by the bytes the reader has taken.
// Parsed strings are slices of the document's text, so the clips cost little beyond the text:
// 72 bytes a clip, and the smallest clip (the array form) takes 39 bytes of text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace tavrinel::history {

// A string of the document: its characters at [offset, offset + size) of the text, or, when
// `escaped`, its whole JSON string token there, resolved when it is used.
// The largest archive text the reader takes, so that a string's place fits in 32 bits.
inline constexpr std::uint64_t kMaxArchiveBytes = std::uint64_t{2} << 30;

struct ArchiveString {
    std::uint32_t offset = 0;
    std::uint32_t size : 31 = 0;
    std::uint32_t escaped : 1 = 0;
};

struct ArchivedClip {
    ArchiveString content_type;
    ArchiveString text_preview;
    ArchiveString raw_data_base64;
    std::optional<ArchiveString> rich_text_html;
    bool is_favorite = false;
    bool is_locked = false;
    ArchiveString created_at;
    std::optional<ArchiveString> copied_from_app;
    std::optional<ArchiveString> copied_from_app_icon;
};

struct HistoryArchiveFile {
    std::uint32_t format_version = 0;
    ArchiveString exported_at;
    // A deque: it grows without copying what it holds, so it never needs twice its size.
    std::deque<ArchivedClip> clips;
};

// Called with the number of bytes of the text the reader has taken: after each clip and once
// when the whole document has been read.
using ReadProgress = std::function<void(std::size_t taken)>;

// A parsed archive and the text its strings refer to.
class ArchiveDocument {
  public:
    // Accepts whitespace, one HistoryArchiveFile (object or array form), whitespace; arrays and
    // objects nest at most 128 levels deep, in ignored members too. A text over
    // kMaxArchiveBytes is refused unread. Fails with
    // the reader's description of the first problem and its position, e.g. "missing field
    // `createdAt` at line 9 column 5". The version is not checked here.
    static Result<ArchiveDocument> parse(std::string text, const ReadProgress& progress);

    const HistoryArchiveFile& file() const { return file_; }

    // The string's characters; a view into the text, or into `scratch` for an escaped one.
    // Valid until the document or `scratch` changes.
    std::string_view view(const ArchiveString& string, std::string& scratch) const;
    std::string text_of(const ArchiveString& string) const;

  private:
    ArchiveDocument(std::string text, HistoryArchiveFile file)
        : text_(std::move(text)), file_(std::move(file)) {}

    std::string text_;
    HistoryArchiveFile file_;
};

}  // namespace tavrinel::history
