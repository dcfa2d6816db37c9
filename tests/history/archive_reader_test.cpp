// The archive reader on its own: where it reports progress, how its string slices resolve, and
// how deep arrays and objects may nest, in values it skips too.
#include "history/archive_reader.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavrinel::history {
namespace {

// A complete clip with every required member and no brace inside its strings, so find('}') in the
// tests below lands on the clip's own closing brace.
const std::string kClip =
    R"({"contentType":"text","textPreview":"a","rawDataBase64":"YQ==","isFavorite":false,)"
    R"("isLocked":false,"createdAt":"2026-01-01 09:00:00"})";
// The deepest nesting the reader accepts; a 129th level is refused.
constexpr std::size_t kLevels = 128;

TEST(ArchiveReader, ReportsTheBytesTakenAfterEachClipAndAtTheEnd) {
    const std::string text =
        R"({"formatVersion":1,"exportedAt":"x","clips":[)" + kClip + "," + kClip + "]}\n\n";
    std::vector<std::size_t> taken;
    auto document = ArchiveDocument::parse(text, [&](std::size_t at) { taken.push_back(at); });
    ASSERT_TRUE(document.ok()) << document.error();
    // The head has no '}', so the first brace found closes the first clip. Each report is the
    // offset just past a clip, and the last one is the whole length, trailing newlines included.
    const std::size_t first = text.find('}') + 1;
    const std::size_t second = text.find('}', first) + 1;
    EXPECT_EQ(taken, (std::vector<std::size_t>{first, second, text.size()}));
    EXPECT_EQ(document->file().format_version, 1u);
    EXPECT_EQ(document->file().clips.size(), 2u);
}

TEST(ArchiveReader, StringsResolveToTheirTextWithEscapesApplied) {
    const std::string text =
        R"({"formatVersion":1,"exportedAt":"plain","clips":[{"contentType":"text",)"
        R"("textPreview":"q\"uote \u00e9 \ud83d\ude00 \/ \\ \n","rawDataBase64":"YQ==",)"
        R"("isFavorite":true,"isLocked":false,"createdAt":"t","copiedFromApp":null}]})";
    auto document = ArchiveDocument::parse(text, [](std::size_t) {});
    ASSERT_TRUE(document.ok()) << document.error();
    const HistoryArchiveFile& file = document->file();
    // A string without backslashes is marked unescaped and resolves to the slice of the text
    // unchanged.
    EXPECT_FALSE(file.exported_at.escaped);
    EXPECT_EQ(document->text_of(file.exported_at), "plain");
    const ArchivedClip& clip = file.clips.at(0);
    EXPECT_TRUE(clip.text_preview.escaped);
    EXPECT_EQ(document->text_of(clip.text_preview), "q\"uote é 😀 / \\ \n");
    std::string scratch;
    // The scratch buffer is written only when escapes must be decoded; otherwise the view points
    // into the document's text.
    const std::string_view data = document->view(clip.raw_data_base64, scratch);
    EXPECT_EQ(data, "YQ==");
    EXPECT_TRUE(scratch.empty());  // an unescaped string is a view of the text itself
    EXPECT_TRUE(clip.is_favorite);
    // An absent rich text member and an explicit null for the source app both come out as empty
    // optionals.
    EXPECT_FALSE(clip.rich_text_html.has_value());
    EXPECT_FALSE(clip.copied_from_app.has_value());
}

// `levels` arrays and objects deep in all, the file's own object counting as the first: the
// rest are opened in an unknown member (of the file, or of a clip, itself at level 3).
struct Nested {
    const char* name;
    // Total depth including the file's own object.
    std::size_t levels;
    bool in_clip;
    char open;
    // Whether the parse is expected to succeed.
    bool accepted;
};

// Builds the archive for one case and sets refused_column to the 1-based column of the bracket or
// brace that opens level 129.
std::string nested_archive(const Nested& nested, std::size_t& refused_column) {
    // The levels already open where "extra" sits: the file object alone, or the file object, the
    // clips array and the clip object.
    const std::size_t own = nested.in_clip ? 3 : 1;
    const std::size_t count = nested.levels - own;
    std::string opened;
    std::string closed;
    for (std::size_t i = 0; i < count; ++i) {
        // Each object level opens with {"k": (five characters), which is why the step below is 5.
        opened += nested.open == '[' ? "[" : R"({"k":)";
        closed += nested.open == '[' ? "]" : "}";
    }
    // The innermost "k" needs a value, so 0 is placed before the closing braces; nested arrays can
    // simply end empty.
    if (nested.open == '{')
        closed = "0" + closed;
    const std::string head = R"({"formatVersion":1,"exportedAt":"x",)";
    std::string text;
    if (nested.in_clip) {
        const std::string clip_head = R"({"extra":)";
        // substr(1) drops the clip's opening brace, so its members continue the same object that
        // began with "extra".
        text = head + R"("clips":[)" + clip_head + opened + closed + "," + kClip.substr(1) + "]}";
        // 9 is the length of "clips":[, so this sum is the 0-based offset of the first nested
        // opener.
        refused_column = head.size() + 9 + clip_head.size();
    } else {
        text = head + R"("extra":)" + opened + closed + R"(,"clips":[)" + kClip + "]}";
        // 8 is the length of "extra":. For arrays at the top level this gives 36 + 8, and the line
        // after the comment adds 127 + 1, so column 172.
        refused_column = head.size() + 8;
    }
    // The column of the bracket or brace that opens level 129.
    const std::size_t step = nested.open == '[' ? 1 : 5;
    refused_column += (kLevels - own) * step + 1;
    return text;
}

// The 100,000-level case expects the same column as 129, so the reader stops at the first opener
// past the limit, also in a member it does not keep.
TEST(ArchiveReader, NestingDeeperThan128LevelsIsAnErrorAlsoInMembersItSkips) {
    const std::vector<Nested> cases = {
        {"128 levels of arrays", 128, false, '[', true},
        {"129 levels of arrays", 129, false, '[', false},
        {"100,000 levels of arrays", 100000, false, '[', false},
        {"128 levels of objects", 128, false, '{', true},
        {"129 levels of objects", 129, false, '{', false},
        {"128 levels through a clip", 128, true, '[', true},
        {"129 levels through a clip", 129, true, '[', false},
    };
    for (const Nested& nested : cases) {
        SCOPED_TRACE(nested.name);
        std::size_t refused_at = 0;
        const std::string text = nested_archive(nested, refused_at);
        auto document = ArchiveDocument::parse(text, [](std::size_t) {});
        if (nested.accepted) {
            ASSERT_TRUE(document.ok()) << document.error();
            EXPECT_EQ(document->file().clips.size(), 1u);
        } else {
            ASSERT_FALSE(document.ok());
            EXPECT_EQ(document.error(),
                      "recursion limit exceeded at line 1 column " + std::to_string(refused_at));
        }
    }
}

}  // namespace
}  // namespace tavrinel::history
