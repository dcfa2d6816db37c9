// The archive reader on its own: where it reports progress, how its string slices resolve, and
// values it skips however deep they nest.
#include "history/archive_reader.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavrinel::history {
namespace {

const std::string kClip =
    R"({"contentType":"text","textPreview":"a","rawDataBase64":"YQ==","isFavorite":false,)"
    R"("isLocked":false,"createdAt":"2026-01-01 09:00:00"})";

TEST(ArchiveReader, ReportsTheBytesTakenAfterEachClipAndAtTheEnd) {
    const std::string text =
        R"({"formatVersion":1,"exportedAt":"x","clips":[)" + kClip + "," + kClip + "]}\n\n";
    std::vector<std::size_t> taken;
    auto document = ArchiveDocument::parse(text, [&](std::size_t at) { taken.push_back(at); });
    ASSERT_TRUE(document.ok()) << document.error();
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
    EXPECT_FALSE(file.exported_at.escaped);
    EXPECT_EQ(document->text_of(file.exported_at), "plain");
    const ArchivedClip& clip = file.clips.at(0);
    EXPECT_TRUE(clip.text_preview.escaped);
    EXPECT_EQ(document->text_of(clip.text_preview), "q\"uote é 😀 / \\ \n");
    std::string scratch;
    const std::string_view data = document->view(clip.raw_data_base64, scratch);
    EXPECT_EQ(data, "YQ==");
    EXPECT_TRUE(scratch.empty());  // an unescaped string is a view of the text itself
    EXPECT_TRUE(clip.is_favorite);
    EXPECT_FALSE(clip.rich_text_html.has_value());
    EXPECT_FALSE(clip.copied_from_app.has_value());
}

TEST(ArchiveReader, MembersItDoesNotKnowAreSkippedHoweverDeepTheyNest) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string text =
        R"({"formatVersion":1,"exportedAt":"x","extra":)" + deep + R"(,"clips":[)" + kClip + "]}";
    auto document = ArchiveDocument::parse(text, [](std::size_t) {});
    ASSERT_TRUE(document.ok()) << document.error();
    EXPECT_EQ(document->file().clips.size(), 1u);
}

}  // namespace
}  // namespace tavrinel::history
