// The one row reader of `clips` on a real database file: any subset of columns, the query's
// column order deciding which bad column a row reports, and the two ways to take the preview.
#include "store/clip_row.h"

#include <gtest/gtest.h>

#include "store/clip_database.h"
#include "store_test_support.h"

namespace tavrinel::store {
namespace {

using test::run_sql;

// Copies the blob bytes into a string so that raw data can appear in a description.
std::string text_of(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

std::string or_none(const std::optional<std::string>& value) {
    return value ? *value : "<none>";
}

// Every field, so a case states the whole outcome.
std::string describe(const StoredClip& clip) {
    // Fields are joined by "|" in a fixed order, so an unselected string field, such as the hash
    // under a subset, appears as an empty slot.
    return std::to_string(clip.id) + "|" + or_none(clip.source_id) + "|" + clip.content_type + "|" +
           clip.text_preview + "|" + text_of(clip.raw_data) + "|" + or_none(clip.rich_text_html) +
           "|" + (clip.is_favorite ? "fav" : "-") + "|" + (clip.is_locked ? "locked" : "-") + "|" +
           clip.created_at + "|" + clip.content_hash + "|" + or_none(clip.copied_from_app) + "|" +
           or_none(clip.copied_from_app_icon);
}

class ClipRow : public test::StoreTest {
  protected:
    void SetUp() override {
        test::StoreTest::SetUp();
        // Row 1 stores is_favorite as 2, and the expected "fav" shows that it is read as set. Row
        // 2 has a preview of "a" followed by byte 0xFF cast to TEXT, which is not valid UTF-8, an
        // app name of 0xFF as text and a blob icon. Row 3 stores raw_data as TEXT and is_favorite
        // as the text 'yes', both of the wrong storage class.
        run_sql(db_,
                "INSERT INTO clips (id, source_id, content_type, text_preview, raw_data, "
                "rich_text_html, is_favorite, is_locked, created_at, content_hash, "
                "copied_from_app, copied_from_app_icon) VALUES "
                "(1, 's1', 'text', 'p', CAST('r' AS BLOB), '<b>h</b>', 2, 0, "
                "'2024-01-02 03:04:05', 'h1', 'App', 'data:i'), "
                "(2, NULL, 'url', CAST(x'61FF' AS TEXT), CAST('u' AS BLOB), NULL, 0, 1, "
                "'2024-01-02 03:04:06', 'h2', CAST(x'FF' AS TEXT), x'00'), "
                "(3, NULL, 'text', 'q', 'raw as text', NULL, 'yes', 0, "
                "'2024-01-02 03:04:07', 'h3', NULL, NULL)");
    }

    // The row's description, or "error: " and the reader's error.
    std::string read(const std::string& columns, std::int64_t id, PreviewText preview) {
        // Each read opens its own connection on the fixture's database file.
        auto connection = open_clip_database(db_);
        EXPECT_TRUE(connection.ok());
        auto select = connection->prepare("SELECT " + columns + " FROM clips WHERE id = ?1");
        EXPECT_TRUE(select.ok()) << (select.ok() ? "" : select.error());
        // ?1 takes the id, and the first step must find that row before the reader runs on it.
        EXPECT_TRUE(select->bind_int64(1, id).ok());
        EXPECT_TRUE(*select->step());
        // The reader decodes the current row. kChecked makes a non-UTF-8 preview an error, while
        // kAsStored returns its bytes unchanged.
        const Result<StoredClip> clip = read_stored_clip(*select, preview);
        return clip.ok() ? describe(*clip) : "error: " + clip.error();
    }
};

TEST_F(ClipRow, ReadsTheSelectedColumnsInTheQuerysOrder) {
    constexpr std::string_view kAll =
        "id, source_id, content_type, text_preview, raw_data, rich_text_html, is_favorite, "
        "is_locked, created_at, content_hash, copied_from_app, copied_from_app_icon";
    constexpr std::string_view kPhoneDetail =
        "id, content_type, text_preview, raw_data, rich_text_html, is_favorite, is_locked, "
        "created_at";
    struct Case {
        const char* name;
        std::string columns;
        std::int64_t id;
        PreviewText preview;
        std::string expected;
    };
    // Error indexes are positions in the query, not in the table. With raw_data and is_favorite
    // both bad in row 3, whichever is selected first is the one reported. A result column whose
    // name matches no field is an error in itself.
    const std::vector<Case> cases = {
        {"every column", std::string(kAll), 1, PreviewText::kChecked,
         "1|s1|text|p|r|<b>h</b>|fav|-|2024-01-02 03:04:05|h1|App|data:i"},
        {"a subset leaves the other fields at their defaults", std::string(kPhoneDetail), 1,
         PreviewText::kChecked,
         "1|<none>|text|p|r|<b>h</b>|fav|-|2024-01-02 03:04:05||<none>|<none>"},
        {"columns in another order", "created_at, is_locked, id", 1, PreviewText::kChecked,
         "1|<none>||||<none>|-|-|2024-01-02 03:04:05||<none>|<none>"},
        {"a preview that is not UTF-8, checked", std::string(kAll), 2, PreviewText::kChecked,
         "error: Column text_preview holds text that is not UTF-8: invalid UTF-8: bad sequence "
         "of 1 byte at offset 1"},
        {"a preview that is not UTF-8, as stored", std::string(kAll), 2, PreviewText::kAsStored,
         "2|<none>|url|a\xff|u|<none>|-|locked|2024-01-02 03:04:06|h2|<none>|<none>"},
        {"the first bad column selected is reported: the flag", "id, is_favorite, raw_data", 3,
         PreviewText::kChecked,
         "error: Column is_favorite (index 1) holds a value of storage class TEXT where INTEGER "
         "was expected"},
        {"the first bad column selected is reported: the data", "id, raw_data, is_favorite", 3,
         PreviewText::kChecked,
         "error: Column raw_data (index 1) holds a value of storage class TEXT where BLOB was "
         "expected"},
        {"a column that names no field", "id, 1 AS one", 1, PreviewText::kChecked,
         "error: No clip field for result column one"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read(c.columns, c.id, c.preview), c.expected) << c.name;
}

}  // namespace
}  // namespace tavrinel::store
