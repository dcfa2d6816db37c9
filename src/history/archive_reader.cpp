// The archive's decoders over the shared strict JSON reader. Strings are recorded as slices:
// an escape always makes a string's token longer than its text plus the two quotes, so a token
// of exactly that length is the text itself and the rest are resolved again when used.
#include "history/archive_reader.h"

#include "common/json/decode.h"
#include "common/json/text_reader.h"

namespace tavrinel::history {
namespace {

// The bound that the import states for the clips' records rests on this.
static_assert(sizeof(ArchivedClip) <= 72);

// Arrays and objects nest at most this deep anywhere in an archive, in members that are skipped
// as well (a reader budget of n allows n - 1 levels).
constexpr int kArchiveNestingLevels = 128;
constexpr json::Nesting kArchiveNesting{kArchiveNestingLevels + 1, true};

struct ArchiveStringDecoder {
    using value_type = ArchiveString;

    Status read(json::TextReader& in, ArchiveString& out) const {
        if (in.peek_after_whitespace() != '"')
            return in.reject_next_value("a string");
        const std::size_t start = in.offset();
        TAVRINEL_TRY(const std::string_view text, in.read_string());
        const std::size_t token = in.offset() - start;
        // Both fit: the whole text is at most kMaxArchiveBytes (2^31) long.
        const bool escaped = text.size() + 2 != token;
        out.escaped = escaped ? 1 : 0;
        out.offset = static_cast<std::uint32_t>(escaped ? start : start + 1);
        out.size = static_cast<std::uint32_t>(escaped ? token : text.size()) & 0x7fffffffu;
        return ok_status();
    }

    // An archive holds no member that is kept as a tree for later, so this never runs.
    Status read(const json::Value&, json::TreeFlavor, ArchiveString&) const {
        return fail("An archive string can only be read from the archive's text.");
    }
};

auto archived_clip_decoder() {
    using json::Presence;
    return json::record(
        "struct ArchivedClip", ArchivedClip{},
        json::field("contentType", &ArchivedClip::content_type, ArchiveStringDecoder{}),
        json::field("textPreview", &ArchivedClip::text_preview, ArchiveStringDecoder{}),
        json::field("rawDataBase64", &ArchivedClip::raw_data_base64, ArchiveStringDecoder{}),
        json::field("richTextHtml", &ArchivedClip::rich_text_html,
                    json::optional(ArchiveStringDecoder{}), Presence::optional),
        json::field("isFavorite", &ArchivedClip::is_favorite, json::boolean()),
        json::field("isLocked", &ArchivedClip::is_locked, json::boolean()),
        json::field("createdAt", &ArchivedClip::created_at, ArchiveStringDecoder{}),
        json::field("copiedFromApp", &ArchivedClip::copied_from_app,
                    json::optional(ArchiveStringDecoder{}), Presence::optional),
        json::field("copiedFromAppIcon", &ArchivedClip::copied_from_app_icon,
                    json::optional(ArchiveStringDecoder{}), Presence::optional));
}

using ArchivedClipDecoder = decltype(archived_clip_decoder());

// The "clips" array: a sequence of clips that reports progress after each one.
struct ClipsDecoder {
    using value_type = std::deque<ArchivedClip>;
    const ArchivedClipDecoder* clip;
    const ReadProgress* progress;

    Status read(json::TextReader& in, value_type& out) const {
        if (in.peek_after_whitespace() != '[')
            return in.reject_next_value("a sequence");
        TAVRINEL_CHECK(in.enter_nested());
        in.advance();
        out.clear();
        for (bool first = true;; first = false) {
            TAVRINEL_TRY(const bool more, in.next_element(first));
            if (!more)
                break;
            ArchivedClip item;
            TAVRINEL_CHECK(clip->read(in, item));
            out.push_back(item);
            (*progress)(in.offset());
        }
        TAVRINEL_CHECK(in.finish_sequence());
        in.leave_nested();
        return ok_status();
    }

    // As for ArchiveStringDecoder: never a tree in an archive.
    Status read(const json::Value&, json::TreeFlavor, value_type&) const {
        return fail("Archive clips can only be read from the archive's text.");
    }
};

}  // namespace

Result<ArchiveDocument> ArchiveDocument::parse(std::string text, const ReadProgress& progress) {
    if (text.size() > kMaxArchiveBytes)
        return fail("The archive text is larger than " + std::to_string(kMaxArchiveBytes) +
                    " bytes.");
    const ArchivedClipDecoder clip = archived_clip_decoder();
    const auto file_decoder = json::record(
        "struct HistoryArchiveFile", HistoryArchiveFile{},
        json::field("formatVersion", &HistoryArchiveFile::format_version, json::u32()),
        json::field("exportedAt", &HistoryArchiveFile::exported_at, ArchiveStringDecoder{}),
        json::field("clips", &HistoryArchiveFile::clips, ClipsDecoder{&clip, &progress}));
    HistoryArchiveFile file;
    {
        json::TextReader in(text, kArchiveNesting);
        TAVRINEL_CHECK(file_decoder.read(in, file));
        TAVRINEL_CHECK(in.finish_document());
        progress(in.offset());
    }
    return ArchiveDocument(std::move(text), std::move(file));
}

std::string_view ArchiveDocument::view(const ArchiveString& string, std::string& scratch) const {
    const std::string_view slice = std::string_view(text_).substr(string.offset, string.size);
    if (!string.escaped)
        return slice;
    // The token was read once already, so reading it again cannot fail.
    json::TextReader token(slice);
    token.peek_after_whitespace();
    Result<std::string_view> resolved = token.read_string();
    scratch.assign(resolved.ok() ? *resolved : std::string_view());
    return scratch;
}

std::string ArchiveDocument::text_of(const ArchiveString& string) const {
    std::string scratch;
    return std::string(view(string, scratch));
}

}  // namespace tavrinel::history
