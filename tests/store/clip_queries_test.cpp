// The history list (order, limits, search with typed text, locked rows, dates), the detail and
// its bounds, counts, loading by id, the JSON of both records, and rows of the wrong storage
// class.
#include "store/clip_queries.h"

#include <gtest/gtest.h>

#include "common/image_codec.h"
#include "common/utf8.h"
#include "store/save_clip.h"
#include "store/sqlite_db.h"
#include "store_test_support.h"

namespace tavrinel::store {
namespace {

using test::query_one;
using test::read_file;
using test::run_sql;
using test::StoreTest;
using test::text_clip;

std::vector<std::int64_t> ids_of(const std::vector<ClipListItem>& items) {
    std::vector<std::int64_t> ids;
    for (const ClipListItem& item : items)
        ids.push_back(item.id);
    return ids;
}

class ClipQueries : public StoreTest {
  protected:
    // Records a failure with the error text and returns no ids, so a broken search shows up as a
    // failure rather than as an empty match.
    std::vector<std::int64_t> search(const std::string& text) {
        ListClipsOptions options;
        options.search = text;
        auto list = list_clips(db_, options);
        EXPECT_TRUE(list.ok()) << text << ": " << (list.ok() ? "" : list.error());
        return list.ok() ? ids_of(*list) : std::vector<std::int64_t>{};
    }

    // Default options have no search, dates or limit, so the whole list comes back in list order.
    std::vector<std::int64_t> all() { return search_options({}); }

    std::vector<std::int64_t> search_options(const ListClipsOptions& options) {
        auto list = list_clips(db_, options);
        EXPECT_TRUE(list.ok()) << (list.ok() ? "" : list.error());
        return list.ok() ? ids_of(*list) : std::vector<std::int64_t>{};
    }

    std::int64_t save_image(std::uint32_t width, std::uint32_t height, bool locked) {
        DecodedImage image;
        image.width = width;
        image.height = height;
        image.layout = PixelLayout::kRgba;
        // The buffer is width × height × 4 bytes for RGBA, filled with 9 for locked images and 200
        // for the rest. The build and save results are dereferenced without checks.
        image.pixels.assign(static_cast<std::size_t>(width) * height * 4, locked ? 9 : 200);
        auto clip = build_image_clip(image, std::nullopt, std::nullopt);
        clip->allow_image_without_app = true;
        clip->is_locked = locked;
        auto saved = save_captured_clip(db_, *clip, false);
        return (*saved)->id;
    }

    // A text row with exactly these bytes (valid UTF-8 or not) and HTML.
    std::int64_t insert_raw_text(std::string_view bytes, std::optional<std::string> html,
                                 bool locked = false) {
        // Writes the row directly rather than through save, so invalid UTF-8 and any size reach
        // the database. Every row gets the preview 'preview' and the hash 'h'.
        auto connection = sqlite::Connection::open(db_, SQLITE_OPEN_READWRITE);
        EXPECT_TRUE(connection.ok());
        auto insert = connection->prepare(
            "INSERT INTO clips (content_type, text_preview, raw_data, rich_text_html, "
            "is_locked, content_hash) VALUES ('text', 'preview', ?1, ?2, ?3, 'h')");
        EXPECT_TRUE(insert.ok());
        EXPECT_TRUE(
            insert
                ->bind_blob(
                    1, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))
                .ok());
        EXPECT_TRUE(insert->bind_optional_text(2, html).ok());
        EXPECT_TRUE(insert->bind_int64(3, locked ? 1 : 0).ok());
        EXPECT_TRUE(insert->run().ok());
        return connection->last_insert_rowid();
    }
};

// One, two, three and four bytes (the last two UTF-16 code units) and a line break: 11 bytes,
// 6 code units, so that pieces of kDetailScanChunkBytes end inside characters.
constexpr std::string_view kMixed = "a\u00e9\u20ac\U0001F600\n";
// a, é, € and the line break are one UTF-16 unit each and the emoji is two, which gives 6; the
// byte lengths 1+2+3+4+1 give 11.
constexpr std::uint64_t kMixedUnits = 6;

// Appends whole pieces until at least the asked size is reached, so the result can be up to one
// piece minus a byte longer; the reserve leaves room for that.
std::string repeated(std::string_view piece, std::size_t bytes) {
    std::string text;
    text.reserve(bytes + piece.size());
    while (text.size() < bytes)
        text += piece;
    return text;
}

// The favorite comes first despite its 2020 date. The two rows at 2024-02-02 are ordered with the
// higher id first.
TEST_F(ClipQueries, ListsFavoritesFirstThenNewestThenHigherId) {
    const auto old_favorite = insert_text_row("old favorite", "2020-01-01 00:00:00", true);
    const auto newest = insert_text_row("newest", "2024-03-03 00:00:00");
    const auto tie_low = insert_text_row("tie low", "2024-02-02 00:00:00");
    const auto tie_high = insert_text_row("tie high", "2024-02-02 00:00:00");
    const auto oldest = insert_text_row("oldest", "2019-01-01 00:00:00");
    EXPECT_EQ(all(), (std::vector<std::int64_t>{old_favorite, newest, tie_high, tie_low, oldest}));
    // A search argument that filters nothing keeps the same order.
    EXPECT_EQ(search("   "), all());
    // Whitespace only, and words made only of quote marks, leave no search terms, so the full list
    // comes back.
    EXPECT_EQ(search("\"\" \"\"\""), all());
}

TEST_F(ClipQueries, LimitIsClampedToOneAndFiveThousand) {
    // The recursive CTE inserts 5001 rows with the same time, each with its own hex hash, so with
    // equal times the order falls back to id.
    run_sql(db_,
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5001) "
            "INSERT INTO clips (content_type, text_preview, raw_data, created_at, content_hash) "
            "SELECT 'text', 'row ' || i, CAST('row ' || i AS BLOB), '2024-01-01 00:00:00', "
            "printf('%016x', i) FROM n");
    ListClipsOptions options;
    options.limit = 0;
    // A limit of 0 is raised to 1 and 9999 is lowered to 5000. A limit of 3 returns the three
    // highest ids, and with no limit all 5001 rows come back.
    EXPECT_EQ(search_options(options).size(), 1u);
    options.limit = 9999;
    EXPECT_EQ(search_options(options).size(), 5000u);
    options.limit = 3;
    EXPECT_EQ(search_options(options), (std::vector<std::int64_t>{5001, 5000, 4999}));
    EXPECT_EQ(all().size(), 5001u);
}

TEST_F(ClipQueries, EveryTermMustPrefixAWordOrTheAppNameMustContainTheText) {
    const auto both = insert_text_row("apple banana", "2024-01-01 00:00:01");
    insert_text_row("apple only", "2024-01-01 00:00:02");
    const auto by_app =
        insert_text_row("nothing here", "2024-01-01 00:00:03", false, false, "'Ma b Studio'");
    // "a b" matches "apple banana" as two prefixes, and by_app because its application name "Ma b
    // Studio" contains the whole text "a b". "apple only" has no word starting with b.
    EXPECT_EQ(search("a b"), (std::vector<std::int64_t>{by_app, both}));
    // Matching ignores case and extra spaces: "APP" still prefixes "apple".
    EXPECT_EQ(search("  APP  ban "), (std::vector<std::int64_t>{both}));
    EXPECT_TRUE(search("zebra").empty());
}

TEST_F(ClipQueries, TypedTextNeverBreaksTheSearch) {
    const auto email = insert_text_row("send an e-mail today", "2024-01-01 00:00:01");
    const auto cpp = insert_text_row("learning c++ templates", "2024-01-01 00:00:02");
    const auto link = insert_text_row("https://example.com/x page", "2024-01-01 00:00:03");
    const auto words = insert_text_row("NOT AND OR NEAR", "2024-01-01 00:00:04");
    const auto quoted = insert_text_row("he said \"hi there\"", "2024-01-01 00:00:05");
    const std::pair<std::string, std::vector<std::int64_t>> cases[] = {
        {"e-mail", {email}},
        // "c++" is the token "c" as a prefix, which "example.com" also has.
        {"c++", {link, cpp}},
        {"https://example.com/x", {link}},
        {"NOT", {words}},
        {"AND", {words}},
        {"OR NEAR", {words}},
        {"\"hi", {quoted}},
        {"said\" \"hi", {quoted}},
        {"hi\"there", {quoted}},
        {"*", {}},
        {"(", {}},
        {"col:umn", {}},
        {"^start", {}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(search(text), expected) << text;
}

TEST(SearchMatchText, QuotesEveryWordAsAPrefixString) {
    // Quote marks around a word are removed and inner ones doubled, and each word becomes a quoted
    // prefix. The bytes E3 80 80 are an ideographic space and split words like a normal space.
    // When no word remains, the result is nullopt.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"a b", "\"a\"* \"b\"*"},
        {"  \"quoted\"  ", "\"quoted\"*"},
        {"in\"side", "\"in\"\"side\"*"},
        {"c++ e-mail", "\"c++\"* \"e-mail\"*"},
        {"\"\" \"", std::nullopt},
        {"\t\n", std::nullopt},
        {"caf\xC3\xA9\xE3\x80\x80x", "\"caf\xC3\xA9\"* \"x\"*"},
    };
    for (const auto& [search, match] : cases)
        EXPECT_EQ(search_match_text(search), match) << search;
}

TEST_F(ClipQueries, LockedClipsAreFoundOnlyByTheirApplication) {
    const auto locked =
        insert_text_row("secret token value", "2024-01-01 00:00:01", false, true, "'Vault'");
    const auto open = insert_text_row("secret recipe", "2024-01-01 00:00:02");
    // The locked row holds "secret" in its preview too, but text search skips locked rows; its
    // application name still matches "vau".
    EXPECT_EQ(search("secret"), (std::vector<std::int64_t>{open}));
    EXPECT_EQ(search("vau"), (std::vector<std::int64_t>{locked}));
    auto list = list_clips(db_, {});
    ASSERT_TRUE(list.ok());
    // The locked row is the older one, so it comes last, and the list shows a placeholder instead
    // of its preview.
    EXPECT_EQ(list->back().text_preview, "Sensitive text hidden");
}

TEST_F(ClipQueries, SearchSeesOnlyThePreview) {
    // The word comes after 230 bytes, beyond what the stored preview keeps, so the index never
    // sees it, although the prefix "aaaa" still finds the row.
    const std::string text = std::string(230, 'a') + " hiddenword";
    const auto id = insert_text_row(text, "2024-01-01 00:00:00");
    EXPECT_TRUE(search("hiddenword").empty());
    EXPECT_EQ(search("aaaa"), (std::vector<std::int64_t>{id}));
}

// Both bounds are inclusive: a start and an end equal to the rows' times keep both rows. An empty
// start sets no bound, while a start that is not a date matches nothing. A date range combines
// with a search.
TEST_F(ClipQueries, DateFiltersCompareAsTimes) {
    const auto early = insert_text_row("early", "2024-01-01 08:00:00");
    const auto late = insert_text_row("late", "2024-01-03 08:00:00");
    ListClipsOptions options;
    options.start_date = "2024-01-02 00:00:00";
    EXPECT_EQ(search_options(options), (std::vector<std::int64_t>{late}));
    options.start_date = "";
    options.end_date = "2024-01-02 00:00:00";
    EXPECT_EQ(search_options(options), (std::vector<std::int64_t>{early}));
    options.start_date = "2024-01-01 08:00:00";
    options.end_date = "2024-01-03 08:00:00";
    EXPECT_EQ(search_options(options), (std::vector<std::int64_t>{late, early}));
    options.start_date = "not a date";
    options.end_date.reset();
    EXPECT_TRUE(search_options(options).empty());
    options.start_date = "2024-01-01 00:00:00";
    options.search = "ear";
    EXPECT_EQ(search_options(options), (std::vector<std::int64_t>{early}));
}

TEST_F(ClipQueries, ListItemJsonHasItsKeysInOrder) {
    const auto id = insert_text_row("json \"row\"", "2024-01-01 00:00:00", true, false, "'Ed'");
    auto list = list_clips(db_, {});
    ASSERT_TRUE(list.ok());
    // The keys follow a fixed order, quotes inside the preview are escaped, and an icon that is
    // missing is written as null.
    EXPECT_EQ(to_json(list->front()).dump(),
              "{\"id\":" + std::to_string(id) +
                  ",\"contentType\":\"text\",\"textPreview\":\"json \\\"row\\\"\","
                  "\"isFavorite\":true,\"isLocked\":false,\"createdAt\":\"2024-01-01 00:00:00\","
                  "\"copiedFromApp\":\"Ed\",\"copiedFromAppIcon\":null}");
}

TEST_F(ClipQueries, NonTextApplicationValuesReadAsNull) {
    // The application value is stored as a BLOB, so a column that is not text reads as no value
    // rather than failing the list.
    insert_text_row("odd app", "2024-01-01 00:00:00", false, false, "x'4142'");
    auto list = list_clips(db_, {});
    ASSERT_TRUE(list.ok());
    EXPECT_FALSE(list->front().copied_from_app.has_value());
}

TEST_F(ClipQueries, DetailOfATextClipWithHtml) {
    CapturedClip clip = text_clip("bold words");
    clip.rich_text_html =
        "Version:0.9\r\n<html><body><!--StartFragment--><b>bold</b> words<!--EndFragment-->";
    clip.copied_from_app = "Writer";
    const auto id = (*save_captured_clip(db_, clip, false))->id;
    auto detail = get_clip_detail(db_, id);
    ASSERT_TRUE(detail.ok()) << detail.error();
    EXPECT_EQ(detail->full_text, "bold words");
    // The detail gives only the part between the fragment markers, but byte_size counts the raw
    // text's 10 bytes plus the whole stored HTML, header and markers included.
    EXPECT_EQ(detail->rich_text_html, "<b>bold</b> words");
    EXPECT_EQ(detail->byte_size, 10u + clip.rich_text_html->size());
    EXPECT_FALSE(detail->image_data_url || detail->image_width || detail->image_height);
    const auto json = to_json(*detail);
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "id", "sourceId", "contentType", "textPreview", "fullText", "richTextHtml",
                        "imageDataUrl", "imageWidth", "imageHeight", "isFavorite", "isLocked",
                        "createdAt", "byteSize", "copiedFromApp", "copiedFromAppIcon"}));
    EXPECT_EQ(json["copiedFromApp"], "Writer");
    EXPECT_TRUE(json["sourceId"].is_null());
}

TEST_F(ClipQueries, DetailOfImagesOpenAndLocked) {
    const auto open = save_image(5, 3, false);
    auto detail = get_clip_detail(db_, open);
    ASSERT_TRUE(detail.ok()) << detail.error();
    const StoredClip stored = *load_clip_by_id(db_, open);
    EXPECT_EQ(detail->image_width, 5u);
    EXPECT_EQ(detail->image_height, 3u);
    // The data URL is built from the stored PNG bytes, and byte_size is their length.
    EXPECT_EQ(detail->image_data_url, png_data_url(stored.raw_data));
    EXPECT_EQ(detail->byte_size, stored.raw_data.size());
    EXPECT_FALSE(detail->full_text || detail->rich_text_html);
    EXPECT_EQ(detail->text_preview, "Image 5x3");

    const auto locked = save_image(4, 4, true);
    // Locking hides the image data and its size in pixels, but byte_size and the lock flag are
    // still given.
    auto hidden = get_clip_detail(db_, locked);
    ASSERT_TRUE(hidden.ok());
    EXPECT_EQ(hidden->text_preview, "Sensitive image hidden");
    EXPECT_FALSE(hidden->image_data_url || hidden->image_width || hidden->image_height);
    EXPECT_EQ(hidden->byte_size, load_clip_by_id(db_, locked)->raw_data.size());
    EXPECT_TRUE(hidden->is_locked);
}

TEST_F(ClipQueries, DetailOfALockedTextKeepsSourceAndApplication) {
    run_sql(db_,
            "INSERT INTO clips (source_id, content_type, text_preview, raw_data, "
            "rich_text_html, is_locked, content_hash, copied_from_app) VALUES ('hist-1', "
            "'text', 'pw', CAST('hunter2' AS BLOB), '<i>x</i>', 1, 'h', 'Vault')");
    auto detail = get_clip_detail(db_, 1);
    ASSERT_TRUE(detail.ok()) << detail.error();
    EXPECT_EQ(detail->source_id, "hist-1");
    EXPECT_EQ(detail->copied_from_app, "Vault");
    EXPECT_EQ(detail->text_preview, "Sensitive text hidden");
    EXPECT_FALSE(detail->full_text || detail->rich_text_html);
    // The bytes of "hunter2" and "<i>x</i>" give 7 + 8; the source id and application are given
    // even though the text is hidden.
    EXPECT_EQ(detail->byte_size, 7u + 8u);
}

TEST_F(ClipQueries, DetailBoundsCutTheTextAtWholeCharactersAndWithholdLargeHtml) {
    const std::string html = "<!--StartFragment--><b>x</b><!--EndFragment-->";
    // big is made of whole copies of kMixed and is over three scan pieces long, so the scan runs
    // through several pieces.
    const std::string big = repeated(kMixed, 3 * kDetailScanChunkBytes + 5);
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::string> html;
        DetailBounds bounds;
        std::string full_text;
        std::optional<std::string> rich;
        std::optional<std::uint64_t> length;  // fullTextLength, set only for a cut detail
    } cases[] = {
        {"text at the bound comes whole",
         "abcdef",
         std::nullopt,
         {6, 64},
         "abcdef",
         std::nullopt,
         std::nullopt},
        {"text over the bound is cut", "abcdef", std::nullopt, {4, 64}, "abcd", std::nullopt, 6},
        {"a cut never splits a character",
         std::string(kMixed),
         std::nullopt,
         {5, 64},
         "a\u00e9",
         std::nullopt,
         kMixedUnits},
        {"a cut after a three-byte character",
         std::string(kMixed),
         std::nullopt,
         {6, 64},
         "a\u00e9\u20ac",
         std::nullopt,
         kMixedUnits},
        {"HTML at the bound comes", "x", html, {64, html.size()}, "x", "<b>x</b>", std::nullopt},
        {"HTML over the bound is withheld", "x", html, {64, html.size() - 1}, "x", std::nullopt, 1},
        {"a text of several pieces is counted whole", big, html, kPanelDetailBounds,
         big.substr(0, 64 * 1024 / kMixed.size() * kMixed.size() + 6), "<b>x</b>",
         big.size() / kMixed.size() * kMixedUnits},
        {"the whole detail cuts nothing", big, html, kWholeDetail, big, "<b>x</b>", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int64_t id = insert_raw_text(c.text, c.html);
        auto detail = get_clip_detail(db_, id, c.bounds);
        ASSERT_TRUE(detail.ok()) << detail.error();
        EXPECT_TRUE(detail->full_text == c.full_text);
        EXPECT_EQ(detail->rich_text_html, c.rich);
        EXPECT_EQ(detail->full_text_length, c.length);
        EXPECT_EQ(detail->byte_size, c.text.size() + (c.html ? c.html->size() : 0));
        // The JSON has a fullTextLength key only when the detail was cut.
        EXPECT_EQ(to_json(*detail).contains("fullTextLength"), c.length.has_value());
    }
}

TEST_F(ClipQueries, DetailOfAHugeLockedTextGivesItsSizeAndNothingElse) {
    const std::string text = repeated("secret ", 2 * kDetailScanChunkBytes);
    // Twice the scan piece in size and locked: the text is not scanned for the detail, and only
    // byte_size (text plus the 8 HTML bytes) is given.
    const std::int64_t id = insert_raw_text(text, "<i>s</i>", true);
    auto detail = get_clip_detail(db_, id);
    ASSERT_TRUE(detail.ok()) << detail.error();
    EXPECT_EQ(detail->byte_size, text.size() + 8);
    EXPECT_FALSE(detail->full_text || detail->rich_text_html || detail->full_text_length);
    EXPECT_EQ(detail->text_preview, "Sensitive text hidden");
}

TEST_F(ClipQueries, BadUtf8BeyondTheCutFailsTheDetailAtItsOffset) {
    // Bad bytes on either side of a piece boundary are reported where a check of the whole
    // text finds them.
    struct Case {
        // Each case puts the bad bytes at a scan piece boundary or across it, and the detail must
        // give the same offset that check_utf8 finds on the whole text.
        std::size_t good_bytes;
        std::string bad;
        std::string message;
    } cases[] = {
        {2 * kDetailScanChunkBytes, "\xFF",
         "invalid UTF-8: bad sequence of 1 byte at offset 2097152"},
        {kDetailScanChunkBytes - 1,
         "\xE2\x82"
         "A",
         "invalid UTF-8: bad sequence of 2 bytes at offset 1048575"},
        {kDetailScanChunkBytes - 2,
         "\xF0\x9F\x98"
         "A",
         "invalid UTF-8: bad sequence of 3 bytes at offset 1048574"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const std::string text = std::string(c.good_bytes, 'a') + c.bad + "tail";
        const std::int64_t id = insert_raw_text(text, std::nullopt);
        EXPECT_EQ(check_utf8(text).error(), c.message);
        EXPECT_EQ(get_clip_detail(db_, id).error(), c.message);
    }
}

TEST_F(ClipQueries, DetailFailuresCarryTheDecodersMessages) {
    // A missing id gives the query's no-row message from both the detail and the load.
    EXPECT_EQ(get_clip_detail(db_, 404).error(), "Query returned no rows");
    EXPECT_EQ(load_clip_by_id(db_, 404).error(), "Query returned no rows");
    run_sql(db_,
            "INSERT INTO clips (id, content_type, text_preview, raw_data, content_hash) "
            "VALUES (1, 'text', 'bad', x'61FF62', 'h1'), "
            "(2, 'image', 'Image 1x1', x'89504E470D0A1A0A0000', 'h2'), "
            "(3, 'image', 'Image ?', CAST('GIF89a' AS BLOB), 'h3')");
    // In 61 FF 62 the bad byte FF is at offset 1. Row 2 has the PNG signature but a truncated
    // header, and row 3 is a GIF, which is not read.
    EXPECT_EQ(get_clip_detail(db_, 1).error(), "invalid UTF-8: bad sequence of 1 byte at offset 1");
    EXPECT_EQ(get_clip_detail(db_, 2).error().rfind("Failed to read the PNG image header: ", 0),
              0u);
    EXPECT_EQ(get_clip_detail(db_, 3).error(),
              "The image format could not be determined (only PNG, JPEG and BMP are read)");
}

TEST_F(ClipQueries, RowsOfTheWrongStorageClassFailWithoutChangingTheFile) {
    insert_text_row("fine row", "2024-01-01 00:00:00");
    run_sql(db_,
            "INSERT INTO clips (content_type, text_preview, raw_data, content_hash) "
            "VALUES ('text', 'raw as text', 'raw as text', 'h')");
    run_sql(db_,
            "INSERT INTO clips (content_type, text_preview, raw_data, created_at, "
            "content_hash) VALUES ('text', 'blob time', x'00', x'0102', 'h2')");
    const std::string before = read_file(db_);

    // Each error gives the column's position in its own query's result, so raw_data is at 4 in the
    // load while created_at is at 5 in the list and at 8 in the detail.
    auto load = load_clip_by_id(db_, 2);
    ASSERT_FALSE(load.ok());
    EXPECT_EQ(
        load.error(),
        "Column raw_data (index 4) holds a value of storage class TEXT where BLOB was expected");
    auto list = list_clips(db_, {});
    ASSERT_FALSE(list.ok());
    EXPECT_EQ(
        list.error(),
        "Column created_at (index 5) holds a value of storage class BLOB where TEXT was expected");
    EXPECT_EQ(
        get_clip_detail(db_, 3).error(),
        "Column created_at (index 8) holds a value of storage class BLOB where TEXT was expected");
    // The failed reads leave the file byte for byte unchanged, and counting still sees all three
    // rows, so the count does not read the bad columns.
    EXPECT_EQ(read_file(db_), before);
    EXPECT_EQ(*count_clips(db_), 3);
}

TEST_F(ClipQueries, CountIncludesFavorites) {
    EXPECT_EQ(*count_clips(db_), 0);
    insert_text_row("one", "2024-01-01 00:00:00", true);
    insert_text_row("two", "2024-01-01 00:00:00");
    EXPECT_EQ(*count_clips(db_), 2);
}

TEST(ClipQueriesFile, NotADatabaseGivesSqlitesMessage) {
    test::TempFolder folder;
    const auto db = folder / "tavrinel.db";
    { std::ofstream(db, std::ios::binary) << std::string(2048, 'q'); }
    // Listing and counting both give SQLite's own message, and the file's bytes are left as they
    // were.
    EXPECT_EQ(list_clips(db, {}).error(), "file is not a database");
    EXPECT_EQ(count_clips(db).error(), "file is not a database");
    EXPECT_EQ(read_file(db), std::string(2048, 'q'));
}

}  // namespace
}  // namespace tavrinel::store
