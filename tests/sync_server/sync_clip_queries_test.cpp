// Phone queries on a real clip file: thumbnail and detail-image sizes, the list's full-text
// cut, and locked clips (never matched by their stored text, their content never given).
#include "sync_server/sync_clip_queries.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "common/base64.h"
#include "common/image_codec.h"
#include "common/utf8.h"
#include "platform/linux/posix_system_io.h"
#include "store/clip_database.h"
#include "store/clip_records.h"
#include "store/save_clip.h"
#include "support/temp_folder.h"
#include "sync_server/sync_message_writer.h"

namespace tavrinel::sync_server {
namespace {

// data_url_size accepts only data URLs that start with this prefix.
constexpr std::string_view kPngPrefix = "data:image/png;base64,";

// The 4-byte RGBA pixels are all 0x7F, so they compress well. std::size_t{width} widens before the
// multiplication, keeping width × height × 4 from being computed in 32 bits.
DecodedImage solid_image(std::uint32_t width, std::uint32_t height) {
    DecodedImage image;
    image.width = width;
    image.height = height;
    image.layout = PixelLayout::kRgba;
    image.pixels.assign(std::size_t{width} * height * 4, 0x7F);
    return image;
}

// Pixels that do not compress, so the stored PNG is larger than its side suggests.
DecodedImage noisy_image(std::uint32_t width, std::uint32_t height) {
    DecodedImage image = solid_image(width, height);
    // The fixed seed gives the same noise, and so the same stored size, on every run.
    std::mt19937 random(7);
    for (std::uint8_t& byte : image.pixels)
        byte = static_cast<std::uint8_t>(random());
    return image;
}

// The size of the PNG carried by a data URL.
std::optional<std::pair<std::uint32_t, std::uint32_t>> data_url_size(const std::string& url) {
    // Any step that does not end in a PNG header gives nullopt: a different prefix, bad base64 or
    // an unreadable header. A test expecting a size then fails instead of crashing.
    if (!url.starts_with(kPngPrefix))
        return std::nullopt;
    Result<std::vector<std::uint8_t>> bytes = base64_decode(url.substr(kPngPrefix.size()));
    if (!bytes)
        return std::nullopt;
    Result<ImageHeader> header = read_image_header(*bytes);
    if (!header || header->format != ImageFormat::kPng)
        return std::nullopt;
    return std::pair{header->width, header->height};
}

class SyncClipQueries : public ::testing::Test {
  protected:
    void SetUp() override {
        db_path_ = folder_ / "tavrinel.db";
        // Each test starts from a fresh database in its own temporary folder.
        ASSERT_TRUE(store::init_clip_database(tavrinel::platform::native_system_io(), db_path_));
    }

    // Both flags are set on the clip before it is saved. A failed save, or one that returns no
    // item, is flagged and returns id -1, so later lookups for that id find nothing.
    std::int64_t save(store::CapturedClip clip, bool locked = false) {
        clip.is_locked = locked;
        clip.allow_image_without_app = true;
        Result<std::optional<store::ClipListItem>> saved =
            store::save_captured_clip(db_path_, std::move(clip), false);
        EXPECT_TRUE(saved && *saved);
        return saved && *saved ? (*saved)->id : -1;
    }
    std::int64_t save_text(std::string text, bool locked = false) {
        // The day_ counter gives each saved clip its own created_at within one test.
        std::optional<store::CapturedClip> clip =
            store::build_text_clip(std::move(text), "text", std::nullopt, std::nullopt,
                                   "2024-01-0" + std::to_string(++day_) + " 00:00:00");
        EXPECT_TRUE(clip);
        return clip ? save(std::move(*clip), locked) : -1;
    }
    std::int64_t save_image(const DecodedImage& image, bool locked = false) {
        Result<store::CapturedClip> clip = store::build_image_clip(
            image, std::nullopt, "2024-01-0" + std::to_string(++day_) + " 00:00:00");
        EXPECT_TRUE(clip) << clip.error();
        return clip ? save(std::move(*clip), locked) : -1;
    }
    std::optional<SyncClipSummary> listed(std::int64_t id) {
        // One page of up to 100 clips with no search, which covers every clip a test saves;
        // nullopt if the id is not on it.
        Result<ClipsResponse> page = query_sync_clips(db_path_, RequestClips{100, 0, {}}, work_);
        EXPECT_TRUE(page) << page.error();
        if (page)
            for (const SyncClipSummary& clip : page->clips)
                if (clip.id == id)
                    return clip;
        return std::nullopt;
    }

    test::TempFolder folder_;
    std::filesystem::path db_path_;
    PhoneWork work_;
    int day_ = 0;
};

TEST_F(SyncClipQueries, ThumbnailAndDetailImageSizes) {
    struct Case {
        const char* name;
        DecodedImage source;
        std::pair<std::uint32_t, std::uint32_t> thumbnail;
        std::pair<std::uint32_t, std::uint32_t> detail;
        bool detail_is_stored_bytes;
    };
    const Case cases[] = {
        {"wide, larger than both boxes", solid_image(4000, 1000), {150, 38}, {2200, 550}, false},
        {"small, enlarged for the thumbnail", solid_image(100, 50), {150, 75}, {100, 50}, true},
        {"tall", solid_image(300, 1200), {38, 150}, {300, 1200}, true},
        {"exactly the detail box", solid_image(2200, 2200), {150, 150}, {2200, 2200}, true},
        {"over 2,500,000 stored bytes, enlarged",
         noisy_image(1000, 1000),
         {150, 150},
         {2200, 2200},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::int64_t id = save_image(c.source);
        std::optional<SyncClipSummary> summary = listed(id);
        ASSERT_TRUE(summary);
        ASSERT_TRUE(summary->thumbnail_data_url);
        EXPECT_EQ(data_url_size(*summary->thumbnail_data_url), c.thumbnail);
        // Image clips carry no full text, either in the list or in the detail.
        EXPECT_EQ(summary->full_text, std::nullopt);

        Result<HeldDetail> detail = load_sync_clip_detail(db_path_, id, work_);
        ASSERT_TRUE(detail) << detail.error();
        ASSERT_TRUE(detail->response.clip.image_data_url);
        EXPECT_EQ(data_url_size(*detail->response.clip.image_data_url), c.detail);
        // The reported size is always the source's, even when the data URL carries a scaled image.
        EXPECT_EQ(detail->response.clip.image_width, c.source.width);
        EXPECT_EQ(detail->response.clip.image_height, c.source.height);
        EXPECT_EQ(detail->response.clip.full_text, std::nullopt);
        // Building the clip again, without saving it, gives the stored PNG for comparison. This
        // relies on build_image_clip encoding the same image to the same bytes.
        Result<store::CapturedClip> stored =
            store::build_image_clip(c.source, std::nullopt, std::nullopt);
        ASSERT_TRUE(stored);
        EXPECT_EQ(*detail->response.clip.image_data_url == store::png_data_url(stored->raw_data),
                  c.detail_is_stored_bytes);
        // byte_size is the stored PNG's size, whether or not the detail image was re-encoded.
        EXPECT_EQ(detail->response.clip.byte_size,
                  static_cast<std::int64_t>(stored->raw_data.size()));
    }
}

TEST_F(SyncClipQueries, ListGivesFullTextUpTo32000BytesAndDetailAlways) {
    struct Case {
        std::size_t bytes;
        bool in_list;
    };
    // The list's cut includes 32000 bytes exactly; 32001 is left out.
    for (Case c : {Case{31999, true}, Case{32000, true}, Case{32001, false}}) {
        SCOPED_TRACE(c.bytes);
        // c.bytes − 2 single-byte characters plus one two-byte character gives exactly c.bytes
        // bytes. For example, 32000 is 31998 'x' plus 2 bytes, so the limit is checked in bytes,
        // not characters.
        std::string text = std::string(c.bytes - 2, 'x') + "\xC3\xA9";  // ends in "é"
        std::int64_t id = save_text(text);
        std::optional<SyncClipSummary> summary = listed(id);
        ASSERT_TRUE(summary);
        EXPECT_EQ(summary->full_text, c.in_list ? std::optional(text) : std::nullopt);
        // Text clips have no thumbnail.
        EXPECT_EQ(summary->thumbnail_data_url, std::nullopt);
        Result<HeldDetail> detail = load_sync_clip_detail(db_path_, id, work_);
        ASSERT_TRUE(detail);
        EXPECT_EQ(detail->response.clip.full_text, text);
    }
}

// A detail's text is read in pieces of a mebibyte before it is read whole: whatever stands at
// a piece's edge, the reply carries the text as its lossy UTF-8 reading, and its length is
// known before it is written.
TEST_F(SyncClipQueries, DetailTextsAcrossReadPiecesKeepTheirBytes) {
    // One read piece is 1,048,576 bytes. In the edge cases the odd bytes start at offset piece − 1
    // or piece, so a sequence either straddles the boundary or begins right after it.
    const std::size_t piece = std::size_t{1} << 20;
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"escapes", "a \"b\" \\ \n\t\x01 c"},
        // Past the preview's 220 characters, which are read as UTF-8.
        {"invalid bytes", std::string(300, 'y') + "ok \xFF\xC3 \xED\xA0\x80 end"},
        {"a character across the edge", std::string(piece - 1, 'x') + "\xE2\x82\xAC tail"},
        {"a cut sequence at the edge", std::string(piece - 1, 'x') + "\xE2\x82" + "plain"},
        {"a stray continuation at the edge", std::string(piece, 'x') + "\x82\x82 rest"},
        {"quotes past the edge", std::string(piece + 5, '"')},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        std::int64_t id = save_text(text);
        Result<HeldDetail> detail = load_sync_clip_detail(db_path_, id, work_);
        ASSERT_TRUE(detail) << detail.error();
        // The expected text is the lossy reading of the whole stored text at once, so how it was
        // split into pieces must not change the result.
        EXPECT_EQ(detail->response.clip.full_text, utf8_lossy(text));
        // reply_length is worked out before writing and must match the serialized message to the
        // byte.
        EXPECT_EQ(write_sync_message(detail->response).size(), detail->reply_length);
    }
}

TEST_F(SyncClipQueries, LockedClipsAreListedAndCountedButNeverSearchedOrShown) {
    // "secret" appears in both stored texts, but only the unlocked clip may match.
    std::int64_t open_text = save_text("secret recipe for soup");
    std::int64_t locked_text = save_text("secret password 1234", true);
    std::int64_t locked_image = save_image(solid_image(40, 20), true);

    Result<ClipsResponse> all = query_sync_clips(db_path_, RequestClips{10, 0, {}}, work_);
    ASSERT_TRUE(all);
    // With no search, locked clips are counted: all 3.
    EXPECT_EQ(all->total, 3u);
    Result<ClipsResponse> searched =
        query_sync_clips(db_path_, RequestClips{10, 0, "secret"}, work_);
    ASSERT_TRUE(searched);
    EXPECT_EQ(searched->total, 1u);
    ASSERT_EQ(searched->clips.size(), 1u);
    EXPECT_EQ(searched->clips[0].id, open_text);
    EXPECT_EQ(searched->clips[0].full_text, "secret recipe for soup");
    // "password" appears only in the locked text, and "Image" and "Sensitive" only in the
    // placeholders. None of them may match, so a search never reads a locked clip's stored text or
    // its placeholder.
    for (const char* search : {"password", "Image", "Sensitive"}) {
        Result<ClipsResponse> none = query_sync_clips(db_path_, RequestClips{10, 0, search}, work_);
        ASSERT_TRUE(none);
        EXPECT_EQ(none->total, 0u) << search;
        EXPECT_TRUE(none->clips.empty()) << search;
    }

    struct Case {
        std::int64_t id;
        const char* placeholder;
    };
    // A locked clip is still listed and reports its size, but neither the list nor the detail
    // gives its text, image or image size. Only the placeholder and byte_size are shown.
    for (Case c : {Case{locked_text, "Sensitive text hidden"},
                   Case{locked_image, "Sensitive image hidden"}}) {
        SCOPED_TRACE(c.placeholder);
        std::optional<SyncClipSummary> summary = listed(c.id);
        ASSERT_TRUE(summary);
        EXPECT_TRUE(summary->is_locked);
        EXPECT_EQ(summary->text_preview, c.placeholder);
        EXPECT_EQ(summary->full_text, std::nullopt);
        EXPECT_EQ(summary->thumbnail_data_url, std::nullopt);
        Result<HeldDetail> detail = load_sync_clip_detail(db_path_, c.id, work_);
        ASSERT_TRUE(detail);
        EXPECT_EQ(detail->response.clip.text_preview, c.placeholder);
        EXPECT_EQ(detail->response.clip.full_text, std::nullopt);
        EXPECT_EQ(detail->response.clip.image_data_url, std::nullopt);
        EXPECT_EQ(detail->response.clip.image_width, std::nullopt);
        EXPECT_EQ(detail->response.clip.image_height, std::nullopt);
        EXPECT_GT(detail->response.clip.byte_size, 0);
    }
}

}  // namespace
}  // namespace tavrinel::sync_server
