// The import on real SQLite files: round trips with the export, merging into a non-empty
// history, the merge rules of the save, every bad archive with its exact text and an unchanged
// history, partial failures, and the phases and percents of the events on a fake clock.
#include "history/archive_import.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <optional>

#include "common/base64.h"
#include "common/image_codec.h"
#include "common/utc_time.h"
#include "history/archive_test_support.h"
#include "platform/linux/posix_system_io.h"
#include "store/clip_queries.h"
#include "store/save_clip.h"
#include "store/store_test_support.h"

namespace tavrinel::history {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using std::chrono::milliseconds;
using test::Progress;
using test::query_column;
using test::query_one;
using test::run_sql;

// The createdAt of every text_clip. A stored time equal to it shows the archived time was kept; a
// later one shows it was replaced by the time of the import.
constexpr const char* kArchivedTime = "2026-01-01 09:00:00";

// The nine keys are in the same order as the nine positions of the clip's array form used below.
// rawDataBase64 encodes the text itself, so the raw data and the preview agree.
ordered_json text_clip(const std::string& text, const std::string& type = "text") {
    return ordered_json{{"contentType", type},
                        {"textPreview", text},
                        {"rawDataBase64", base64_encode(text)},
                        {"richTextHtml", nullptr},
                        {"isFavorite", false},
                        {"isLocked", false},
                        {"createdAt", kArchivedTime},
                        {"copiedFromApp", nullptr},
                        {"copiedFromAppIcon", nullptr}};
}

// version lets a test write a format that the import refuses. ordered_json keeps the keys in this
// order in the dumped text.
std::string archive_text(const std::vector<ordered_json>& clips, int version = 1) {
    ordered_json file{{"formatVersion", version},
                      {"exportedAt", "2026-01-01 10:00:05"},
                      {"clips", ordered_json::array()}};
    for (const auto& clip : clips)
        file["clips"].push_back(clip);
    return file.dump();
}

// 3 x 2 RGBA gives 6 pixels of 4 bytes each. shade tells images apart, and the pixel index in the
// third channel makes every pixel different.
DecodedImage sample_image(std::uint8_t shade) {
    DecodedImage image;
    image.width = 3;
    image.height = 2;
    image.layout = PixelLayout::kRgba;
    for (int i = 0; i < 6; ++i)
        image.pixels.insert(image.pixels.end(), {shade, 20, static_cast<std::uint8_t>(i), 255});
    return image;
}

class ArchiveImportTest : public test::ArchiveFixture {
  protected:
    // Written in binary mode, so the test's bytes, invalid UTF-8 included, reach the file
    // unchanged.
    fs::path write_archive(const std::string& text, const std::string& name = "backup.json") {
        const fs::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    Result<ArchiveImportReply> import_text(const std::string& text) {
        return run_archive_import(import_job(write_archive(text)));
    }

    // ASSERT_TRUE in a void helper returns only from the helper. A failed save is reported, but
    // the calling test goes on.
    void save(store::CapturedClip clip, bool favorite = false) {
        auto saved = store::save_captured_clip(db_, std::move(clip), favorite);
        ASSERT_TRUE(saved.ok()) << saved.error();
    }

    // Every stored value of every row but the id, in list order.
    std::vector<std::string> rows(const fs::path& db) {
        // Leaving out the id lets rows from two databases be compared even when their ids differ.
        // ifnull shows NULL as text, since concatenating a NULL in SQLite would make the whole row
        // NULL.
        return query_column(
            db,
            "SELECT content_type || '|' || text_preview || '|' || hex(raw_data) || '|' || "
            "ifnull(rich_text_html, 'NULL') || '|' || is_favorite || '|' || is_locked || '|' "
            "|| created_at || '|' || content_hash || '|' || ifnull(copied_from_app, 'NULL') "
            "|| '|' || ifnull(copied_from_app_icon, 'NULL') FROM clips "
            "ORDER BY is_favorite DESC, created_at DESC, id DESC");
    }
    // Same ordering as the listed history: favorites, then newest, then higher id.
    std::vector<std::string> previews() {
        return query_column(db_,
                            "SELECT text_preview FROM clips "
                            "ORDER BY is_favorite DESC, created_at DESC, id DESC");
    }
    // Ordered by id, with hash, time and both flags, so any insert, delete, merge or flag change
    // shows up as a difference.
    std::vector<std::string> snapshot() {
        return query_column(db_,
                            "SELECT id || '|' || content_hash || '|' || created_at || '|' || "
                            "is_favorite || '|' || is_locked FROM clips ORDER BY id");
    }

    // Expected Progress for an import job; finished is true only on complete.
    Progress event(std::string phase, std::uint64_t processed, std::uint64_t total, int percent,
                   std::string message, bool finished = false) {
        return Progress{"import", std::move(phase),   processed, total,
                        percent,  std::move(message), finished};
    }
};

TEST_F(ArchiveImportTest, ExportThenImportIntoAnEmptyHistoryKeepsEveryValue) {
    // The four saved clips cover a favorite with HTML, source app and icon; a locked URL; an image
    // with a source app; and non-ASCII text with quotes, a newline and a control character.
    auto text = store::build_text_clip("  rich\ttext  ", "text", "<b>rich</b> text", std::nullopt,
                                       std::string("2025-06-01 08:00:00"));
    text->copied_from_app = "Editor";
    text->copied_from_app_icon = "data:image/png;base64,QUJD";
    save(*text, true);
    auto link = store::build_text_clip("https://example.com/a", "url", std::nullopt, std::nullopt,
                                       std::string("2025-06-02 08:00:00"));
    link->is_locked = true;
    save(*link);
    auto image = store::build_image_clip(sample_image(200), std::nullopt,
                                         std::string("2025-06-03 08:00:00"));
    ASSERT_TRUE(image.ok());
    image->copied_from_app = "Paint";
    save(*image);
    auto unicode =
        store::build_text_clip("é 😀 non-ASCII / \"quotes\"\n\u0001", "text", std::nullopt,
                               std::nullopt, std::string("2025-06-04 08:00:00"));
    save(*unicode);

    const fs::path archive = folder_ / "backup.json";
    ASSERT_TRUE(run_archive_export(export_job(archive)).ok());
    // db_ is switched to a new, empty database before import_job is called. The rows of both
    // databases are compared afterwards.
    const fs::path source_db = db_;
    db_ = folder_ / "other.db";
    // The new database is initialized through the native system I/O, so the import starts from an
    // empty clips table.
    ASSERT_TRUE(store::init_clip_database(tavrinel::platform::native_system_io(), db_).ok());
    auto reply = run_archive_import(import_job(archive));
    ASSERT_TRUE(reply.ok()) << reply.error();

    EXPECT_EQ(reply->imported_count, 4u);
    EXPECT_EQ(reply->total_clips, 4);
    // Into an empty history, the message has no 'moved to the top' part, and the archived times
    // are kept, as the equal rows show.
    EXPECT_EQ(reply->message, "Imported 4 clip(s) from backup.");
    EXPECT_EQ(history_status_, "Imported 4 clip(s) from backup.");
    EXPECT_EQ(rows(db_), rows(source_db));
    EXPECT_EQ(to_json(*reply).dump(),
              R"({"importedCount":4,"totalClips":4,"message":"Imported 4 clip(s) from backup."})");
}

TEST_F(ArchiveImportTest, ImportIntoAHistoryBringsTheClipsToTheTopInTheFilesOrder) {
    save(*store::build_text_clip("already here", "text", std::nullopt, std::nullopt,
                                 std::string("2030-01-01 00:00:00")));
    // Imported clips get the current time, so every stored created_at must be at or after this
    // moment and differ from the archived one.
    const std::string before = current_utc_time_text();
    auto reply = import_text(
        archive_text({text_clip("first in file"), text_clip("second"), text_clip("third")}));
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_EQ(reply->message,
              "Imported 3 clip(s) from backup and moved them to the top of history.");
    EXPECT_EQ(reply->total_clips, 4);
    // The stored clip is dated in the future, so only the ids can order the imported ones.
    auto listed = store::list_clips(db_, {});
    ASSERT_TRUE(listed.ok());
    std::vector<std::string> order;
    for (const auto& item : *listed)
        order.push_back(item.text_preview);
    // Among the imported clips, the first in the file is listed first, so it holds the highest id
    // of the three.
    EXPECT_EQ(order,
              (std::vector<std::string>{"already here", "first in file", "second", "third"}));
    for (const char* preview : {"first in file", "second", "third"}) {
        const std::string time =
            query_one(db_, std::string("SELECT created_at FROM clips WHERE text_preview = '") +
                               preview + "'");
        EXPECT_GE(time, before) << preview;
        EXPECT_NE(time, kArchivedTime);
    }
}

TEST_F(ArchiveImportTest, ImportingAnExportOfTheSameHistoryMovesEveryClipToTheTop) {
    for (const char* text : {"one", "two", "three"}) {
        save(*store::build_text_clip(text, "text", std::nullopt, std::nullopt,
                                     std::string("2020-01-01 00:00:00")));
    }
    const fs::path archive = folder_ / "same.json";
    ASSERT_TRUE(run_archive_export(export_job(archive)).ok());
    const std::vector<std::string> order = previews();
    auto reply = run_archive_import(import_job(archive));
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_EQ(reply->imported_count, 3u);
    EXPECT_EQ(reply->total_clips, 3);
    EXPECT_EQ(reply->message,
              "Imported 3 clip(s) from backup and moved them to the top of history.");
    // No row keeps its old date, so each matched clip was given the import time. The count of 3
    // shows they merged with the existing rows rather than being added.
    EXPECT_EQ(query_one(db_, "SELECT COUNT(*) FROM clips WHERE created_at = '2020-01-01 00:00:00'"),
              "0");
    // The list order is the same as before the import.
    EXPECT_EQ(previews(), order);
}

TEST_F(ArchiveImportTest, SameContentTwiceCountsTwiceAndStoresOneRow) {
    auto reply = import_text(archive_text({text_clip("twice"), text_clip("twice")}));
    ASSERT_TRUE(reply.ok()) << reply.error();
    // Both archive clips count as imported, but their equal content yields one stored row.
    EXPECT_EQ(reply->imported_count, 2u);
    EXPECT_EQ(reply->total_clips, 1);
}

TEST_F(ArchiveImportTest, StoredFlagsFollowTheSaveRules) {
    save(*store::build_text_clip("plain", "text", std::nullopt, std::nullopt, std::nullopt));
    save(*store::build_text_clip("open", "text", std::nullopt, std::nullopt, std::nullopt));
    ordered_json favorite = text_clip("plain");
    favorite["isFavorite"] = true;
    ordered_json locked = text_clip("open");
    locked["isLocked"] = true;
    // Each archived clip matches a stored one by content. The stored favorite flag becomes 1 from
    // the archive, while the archive's lock is not applied. The count shows that no row was added.
    ASSERT_TRUE(import_text(archive_text({favorite, locked})).ok());
    EXPECT_EQ(query_one(db_, "SELECT is_favorite FROM clips WHERE text_preview = 'plain'"), "1");
    EXPECT_EQ(query_one(db_, "SELECT is_locked FROM clips WHERE text_preview = 'open'"), "0");
    EXPECT_EQ(query_one(db_, "SELECT COUNT(*) FROM clips"), "2");
}

TEST_F(ArchiveImportTest, ImageWithoutSourceApplicationIsStoredByteForByte) {
    auto image = store::build_image_clip(sample_image(9), std::nullopt, std::nullopt);
    ASSERT_TRUE(image.ok());
    // The archive's preview is not kept for an image; the stored preview is built from the decoded
    // size, 3 by 2.
    ordered_json clip = text_clip("ignored preview");
    clip["contentType"] = "image";
    clip["rawDataBase64"] = base64_encode(image->raw_data);
    ASSERT_TRUE(import_text(archive_text({clip})).ok());
    std::string hex;
    // Upper-case digits match what SQLite's hex() returns, so the two strings can be compared
    // directly.
    for (std::uint8_t byte : image->raw_data) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0xF];
    }
    EXPECT_EQ(query_one(db_, "SELECT text_preview || '|' || hex(raw_data) FROM clips"),
              "Image 3x2|" + hex);
}

TEST_F(ArchiveImportTest, ArchivedTimeThatIsNotAValidTimeCountsAsAbsent) {
    ordered_json bad_time = text_clip("bad time");
    // February 30 has the date-time form but is not a real date. It is handled like a missing
    // createdAt, and the clip gets the time of the import.
    bad_time["createdAt"] = "2026-02-30 10:00:00";
    ordered_json good_time = text_clip("good time");
    const std::string before = current_utc_time_text();
    ASSERT_TRUE(import_text(archive_text({bad_time, good_time})).ok());
    // The history was empty, so the valid archived time is kept.
    EXPECT_EQ(query_one(db_, "SELECT created_at FROM clips WHERE text_preview = 'good time'"),
              kArchivedTime);
    const std::string now = query_one(db_,
                                      "SELECT created_at FROM clips WHERE text_preview = "
                                      "'bad time'");
    EXPECT_TRUE(is_utc_time_text(now)) << now;
    EXPECT_GE(now, before);
}

TEST_F(ArchiveImportTest, ExtraKeysAndMissingOptionalKeysImportNormally) {
    // Keys may come in any order, unknown keys are ignored at both levels even when nested, and
    // richTextHtml, copiedFromApp and copiedFromAppIcon may be missing, which stores NULL.
    auto reply = import_text(
        R"({"extra":{"deep":[[[[{"x":null}]]]]},"clips":[)"
        R"({"createdAt":"2026-01-01 09:00:00","rawDataBase64":"aGk=","contentType":"url",)"
        R"("isLocked":false,"unknown":[1,2],"textPreview":"hi","isFavorite":true}],)"
        R"("exportedAt":"anything","formatVersion":1})");
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_EQ(query_one(db_,
                        "SELECT content_type || '|' || ifnull(rich_text_html, 'none') || '|' "
                        "|| ifnull(copied_from_app, 'none') || '|' || is_favorite FROM clips"),
              "url|none|none|1");
}

TEST_F(ArchiveImportTest, ArrayFormsOfTheFileAndOfAClipAreAccepted) {
    // The file is a three-element array of version, export time and clips, and the clip is a
    // nine-element array in the key order of text_clip.
    auto reply =
        import_text(R"([1,"2026-01-01 10:00:05",[["text","p","aGk=","<i>hi</i>",false,true,)"
                    R"("2026-01-01 09:00:00","App","data:image/png;base64,QQ=="]]])");
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_EQ(query_one(db_,
                        "SELECT rich_text_html || '|' || is_locked || '|' || copied_from_app "
                        "|| '|' || copied_from_app_icon FROM clips"),
              "<i>hi</i>|1|App|data:image/png;base64,QQ==");
}

TEST_F(ArchiveImportTest, EscapedStringsAreResolved) {
    auto reply = import_text(
        R"({"formatVersion":1,"exportedAt":"x","clips":[{"contentType":"t\u0065xt",)"
        R"("textPreview":"p","rawDataBase64":"aGVs\/bG8=","richTextHtml":"<a href=\"\u00e9\">",)"
        R"("isFavorite":false,"isLocked":false,"createdAt":"2026-01-01 09:00:00",)"
        R"("copiedFromApp":"Tab\tApp","copiedFromAppIcon":null}]})");
    // The escaped solidus is resolved before decoding: the Base64 decoder sees "aGVs/bG8=" and
    // stops at its padding, not at a backslash.
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(),
              "Backup file contains invalid clip data: Invalid Base64: unexpected "
              "character or padding at offset 8");
    auto fixed = import_text(
        R"({"formatVersion":1,"exportedAt":"x","clips":[{"contentType":"t\u0065xt",)"
        R"("textPreview":"p","rawDataBase64":"aGVsbG8\u003d","richTextHtml":"<a href=\"\u00e9\">",)"
        R"("isFavorite":false,"isLocked":false,"createdAt":"2026-01-01 09:00:00",)"
        R"("copiedFromApp":"Tab\tApp","copiedFromAppIcon":null}]})");
    ASSERT_TRUE(fixed.ok()) << fixed.error();
    EXPECT_EQ(query_one(db_,
                        "SELECT content_type || '|' || CAST(raw_data AS TEXT) || '|' || "
                        "rich_text_html || '|' || copied_from_app FROM clips"),
              "text|hello|<a href=\"é\">|Tab\tApp");
}

struct BadArchive {
    const char* name;
    std::string text;
    std::string message;
};

TEST_F(ArchiveImportTest, BadArchivesFailWithTheirTextAndChangeNothing) {
    save(*store::build_text_clip("kept", "text", std::nullopt, std::nullopt, std::nullopt));
    const std::string clip =
        R"({"contentType":"text","textPreview":"a","rawDataBase64":"YQ==","isFavorite":false,)"
        R"("isLocked":false,"createdAt":"2026-01-01 09:00:00"})";
    // head is 45 characters, so column 46 in the expected texts is the first character after it,
    // where the first clip starts.
    const std::string head = R"({"formatVersion":1,"exportedAt":"x","clips":[)";
    // Replaces the first occurrence of replace in the clip and wraps the result in head. replace
    // must occur in the clip, since find would otherwise return npos and std::string::replace
    // would throw.
    const auto with_clip = [&](const std::string& replace, const std::string& by) {
        std::string text = clip;
        text.replace(text.find(replace), replace.size(), by);
        return head + text + "]}";
    };
    // 200 brackets. The first bracket already has the wrong type, so the expected error is a type
    // error at that bracket, not a nesting one.
    const std::string deep(200, '[');
    // Parse and type errors carry the prefix 'Invalid Tavrinel backup:' and a position. Errors
    // found after parsing, on the version, the Base64, the decoded content or the type, come
    // without them.
    const std::vector<BadArchive> cases = {
        {"not JSON", "hello", "Invalid Tavrinel backup: expected value at line 1 column 1"},
        {"empty file", "", "Invalid Tavrinel backup: EOF while parsing a value at line 1 column 0"},
        {"trailing garbage", head + clip + "]}\n x",
         "Invalid Tavrinel backup: trailing characters at line 2 column 2"},
        {"cut short", head + clip,
         "Invalid Tavrinel backup: EOF while parsing a list at line 1 column 178"},
        {"not UTF-8 inside a string", with_clip("\"a\"", "\"\xff\""),
         "Invalid Tavrinel backup: invalid unicode code point at line 1 column 83"},
        {"deep brackets as the file", deep,
         "Invalid Tavrinel backup: invalid type: sequence, expected u32 at line 1 column 1"},
        {"deep brackets as a clip", head + deep,
         "Invalid Tavrinel backup: invalid type: sequence, expected a string at line 1 column 46"},
        {"file of the wrong kind", "\"backup\"",
         "Invalid Tavrinel backup: invalid type: string \"backup\", expected struct "
         "HistoryArchiveFile at line 1 column 8"},
        {"version as a string", R"({"formatVersion":"1","exportedAt":"x","clips":[]})",
         "Invalid Tavrinel backup: invalid type: string \"1\", expected u32 at line 1 column 20"},
        {"negative version", R"({"formatVersion":-1,"exportedAt":"x","clips":[]})",
         "Invalid Tavrinel backup: invalid value: integer `-1`, expected u32 at line 1 column 19"},
        {"version beyond u32", R"({"formatVersion":4294967296,"exportedAt":"x","clips":[]})",
         "Invalid Tavrinel backup: invalid value: integer `4294967296`, expected u32 at line 1 "
         "column 27"},
        {"clips as an object", R"({"formatVersion":1,"exportedAt":"x","clips":{}})",
         "Invalid Tavrinel backup: invalid type: map, expected a sequence at line 1 column 44"},
        {"clip as a number", head + "5]}",
         "Invalid Tavrinel backup: invalid type: integer `5`, expected struct ArchivedClip at "
         "line 1 column 46"},
        {"flag as a string", with_clip("\"isFavorite\":false", "\"isFavorite\":\"no\""),
         "Invalid Tavrinel backup: invalid type: string \"no\", expected a boolean at line 1 "
         "column 125"},
        {"HTML as a number", with_clip("\"isFavorite\"", "\"richTextHtml\":5,\"isFavorite\""),
         "Invalid Tavrinel backup: invalid type: integer `5`, expected a string at line 1 column "
         "124"},
        {"missing createdAt", with_clip(",\"createdAt\":\"2026-01-01 09:00:00\"", ""),
         "Invalid Tavrinel backup: missing field `createdAt` at line 1 column 144"},
        {"missing clips", R"({"formatVersion":1,"exportedAt":"x"})",
         "Invalid Tavrinel backup: missing field `clips` at line 1 column 36"},
        {"duplicate key", with_clip("\"isLocked\":false", "\"isLocked\":false,\"isLocked\":true"),
         "Invalid Tavrinel backup: duplicate field `isLocked` at line 1 column 154"},
        {"file array too short", R"([1,"x"])",
         "Invalid Tavrinel backup: invalid length 2, expected struct HistoryArchiveFile with 3 "
         "elements at line 1 column 7"},
        {"file array too long", R"([1,"x",[],0])",
         "Invalid Tavrinel backup: trailing characters at line 1 column 11"},
        {"clip array too short", head + R"(["text","a","YQ==",null,false,false,"t",null]]})",
         "Invalid Tavrinel backup: invalid length 8, expected struct ArchivedClip with 9 "
         "elements at line 1 column 90"},
        {"clip array too long", head + R"(["text","a","YQ==",null,false,false,"t",null,null,1]]})",
         "Invalid Tavrinel backup: trailing characters at line 1 column 96"},
        {"version 2", archive_text({text_clip("fine")}, 2), "Unsupported backup format version 2."},
        {"bad Base64", with_clip("YQ==", "YQ="),
         "Backup file contains invalid clip data: Invalid Base64: the text ends in an incomplete "
         "or non-canonical group"},
        {"image that does not decode", with_clip("\"text\"", "\"image\""),
         "The image format could not be determined (only PNG, JPEG and BMP are read)"},
        {"text that is not UTF-8", with_clip("YQ==", "/w=="),
         "invalid UTF-8: bad sequence of 1 byte at offset 0"},
        {"empty text", with_clip("YQ==", "IAkK"), "Backup file contains an empty text clip."},
        {"unknown content type", with_clip("\"text\"", "\"file\""),
         "Backup file contains an unsupported clip type 'file'."},
    };
    // Taken once before all cases. Each refused archive must leave the history exactly as it was
    // and set no status.
    const std::vector<std::string> before = snapshot();
    for (const BadArchive& bad : cases) {
        auto reply = import_text(bad.text);
        ASSERT_FALSE(reply.ok()) << bad.name;
        EXPECT_EQ(reply.error(), bad.message) << bad.name;
        EXPECT_EQ(snapshot(), before) << bad.name;
        EXPECT_EQ(history_status_, "") << bad.name;
    }
    // No case reaches complete, checked over every event recorded during the cases.
    for (const Progress& sent : events())
        EXPECT_NE(sent.phase, "complete");
}

TEST_F(ArchiveImportTest, MissingSourceFailsWithTheSystemsText) {
    // The error text is the system's own, and no event is sent when the source cannot be opened.
    auto reply = run_archive_import(import_job(folder_ / "nowhere.json"));
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), "No such file or directory");
    EXPECT_TRUE(events().empty());
}

// What the file system reports for the source (scripted), or a real node: only a regular file
// within the size limit is read; everything else is refused before a byte is read or an event
// sent, and the history is unchanged.
TEST_F(ArchiveImportTest, OnlyARegularFileWithinTheSizeLimitIsRead) {
    using platform::FileKind;
    struct Source {
        const char* name;
        std::function<fs::path()> make;
        std::string error;  // empty: imported
    };
    const std::string archive = archive_text({text_clip("imported")});
    // reported writes a real, valid archive, then has the fake file system report the given kind
    // and size for it. A refusal therefore comes from the reported values, and the case at the
    // limit imports the real content.
    const auto reported = [&](FileKind kind, std::optional<std::uint64_t> size) {
        return [this, &archive, kind, size] {
            const fs::path path = write_archive(archive, "reported.json");
            fake_.system_io.report_file(path, kind, size);
            return path;
        };
    };
    // kMaxArchiveBytes itself is allowed; one byte more is refused.
    const std::string too_large = "The backup file is larger than 2 GiB, the most an import reads.";
    const std::vector<Source> sources = {
        {"folder", reported(FileKind::directory, std::nullopt),
         "The backup source is a folder, not a regular file."},
        {"named pipe", reported(FileKind::fifo, std::nullopt),
         "The backup source is a named pipe, not a regular file."},
        {"device", reported(FileKind::device, std::nullopt),
         "The backup source is a device, not a regular file."},
        {"socket", reported(FileKind::socket, std::nullopt),
         "The backup source is a socket, not a regular file."},
        {"other", reported(FileKind::other, std::nullopt),
         "The backup source is not a regular file."},
        {"one byte over the limit", reported(FileKind::regular, kMaxArchiveBytes + 1), too_large},
        {"100 GB", reported(FileKind::regular, 100'000'000'000ull), too_large},
        {"at the limit", reported(FileKind::regular, kMaxArchiveBytes), ""},
        {"real folder", [this] { return folder_.path(); },
         "The backup source is a folder, not a regular file."},
        {"real named pipe",
         [this] {
             const fs::path path = folder_ / "pipe";
             // EXPECT_EQ rather than ASSERT, because the lambda returns a path; a failed mkfifo
             // still records a test failure.
             EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
             return path;
         },
         "The backup source is a named pipe, not a regular file."},
        {"/dev/zero", [] { return fs::path("/dev/zero"); },
         "The backup source is a device, not a regular file."},
    };
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        run_sql(db_, "DELETE FROM clips");
        // The log is cleared for each case, so the file_read check below covers only this run.
        fake_.log.clear();
        // Events pile up across cases, so the count before the run is compared with the count
        // after it.
        const std::size_t sent_before = events().size();
        auto reply = run_archive_import(import_job(source.make()));
        if (source.error.empty()) {
            ASSERT_TRUE(reply.ok()) << reply.error();
            EXPECT_EQ(previews(), std::vector<std::string>{"imported"});
            continue;
        }
        ASSERT_FALSE(reply.ok());
        EXPECT_EQ(reply.error(), source.error);
        // A refused source is turned away before any read, so the log holds no file_read call.
        EXPECT_FALSE(fake_.log.contains("system_io.file_read"));
        EXPECT_EQ(events().size(), sent_before);
        EXPECT_TRUE(previews().empty());
    }
}

// The third of five clips taken fails: the two taken before it (the last two of the file) stay,
// whether the saves share one transaction (a clock that stands still) or not. Both keep the
// archived time, so the later saved ("four") is listed first.
TEST_F(ArchiveImportTest, FailureWhileMergingKeepsTheClipsTakenBeforeIt) {
    for (milliseconds step : {milliseconds(0), milliseconds(500)}) {
        SCOPED_TRACE(step.count());
        // The history is emptied each time, so the archived times are kept and the two surviving
        // clips can be listed exactly.
        run_sql(db_, "DELETE FROM clips");
        clock_.set_step(step);
        ordered_json broken = text_clip("three");
        // '!!!!' is not Base64, so decoding fails at offset 0.
        broken["rawDataBase64"] = "!!!!";
        auto reply = import_text(archive_text(
            {text_clip("one"), text_clip("two"), broken, text_clip("four"), text_clip("five")}));
        ASSERT_FALSE(reply.ok());
        EXPECT_EQ(reply.error(),
                  "Backup file contains invalid clip data: Invalid Base64: "
                  "unexpected character or padding at offset 0");
        EXPECT_EQ(previews(), (std::vector<std::string>{"four", "five"}));
        // A failed job sets no status, even though two clips were saved.
        EXPECT_EQ(history_status_, "");
    }
}

TEST_F(ArchiveImportTest, FailedSaveTakesBackOnlyItsOwnClip) {
    // A trigger makes the save of one clip fail, inside a shared transaction or not.
    run_sql(db_,
            "CREATE TRIGGER refuse BEFORE INSERT ON clips WHEN new.text_preview = 'three' "
            "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");
    for (milliseconds step : {milliseconds(0), milliseconds(500)}) {
        SCOPED_TRACE(step.count());
        run_sql(db_, "DELETE FROM clips");
        clock_.set_step(step);
        auto reply =
            import_text(archive_text({text_clip("one"), text_clip("two"), text_clip("three"),
                                      text_clip("four"), text_clip("five")}));
        ASSERT_FALSE(reply.ok());
        EXPECT_EQ(reply.error(), "refused by the test");
        // 'three' is the third clip taken because clips are taken from the end of the file, so
        // four and five were saved before it.
        EXPECT_EQ(previews(), (std::vector<std::string>{"four", "five"}));
    }
}

TEST_F(ArchiveImportTest, PhasesAndPercentsWithAClockThatStandsStill) {
    const std::string text = archive_text({text_clip("one"), text_clip("two"), text_clip("three")});
    const std::uint64_t size = text.size();
    // first is the offset just past the end of the first clip. Reading percents are bytes read *
    // 45 / size, rounded down, so reading ends at 45.
    const std::uint64_t first = text.find("}") + 1;
    ASSERT_TRUE(import_text(text).ok());
    // With a standing clock, only these three reading events are sent, plus the start and end of
    // merging. Merging runs from 45 to 98, and only complete reaches 100.
    EXPECT_EQ(events(), (std::vector<Progress>{
                            event("reading", 0, size, 0, "Reading backup file..."),
                            event("reading", first, size, static_cast<int>(first * 45 / size),
                                  "Reading backup file..."),
                            event("reading", size, size, 45, "Reading backup file..."),
                            event("merging", 0, 3, 45, "Merging 3 clip(s) into history..."),
                            event("merging", 3, 3, 98, "Importing 3 of 3 clips..."),
                            event("complete", 3, 3, 100, "Imported 3 clip(s) from backup.", true),
                        }));
}

TEST_F(ArchiveImportTest, EveryCheckSendsAnEventOnceTheIntervalHasPassed) {
    clock_.set_step(milliseconds(200));
    const std::string text = archive_text({text_clip("one"), text_clip("two"), text_clip("three")});
    const std::uint64_t size = text.size();
    std::vector<std::uint64_t> ends;
    // Collects the offset just past each '}'. The three clip objects close first, and the file's
    // closing brace is last, at size.
    for (std::size_t at = text.find("}"); at != std::string::npos; at = text.find("}", at + 1))
        ends.push_back(at + 1);
    ASSERT_EQ(ends.size(), 4u);  // three clips and the file
    ASSERT_TRUE(import_text(text).ok());
    std::vector<Progress> expected = {event("reading", 0, size, 0, "Reading backup file...")};
    for (std::uint64_t end : ends) {
        expected.push_back(event("reading", end, size, static_cast<int>(end * 45 / size),
                                 "Reading backup file..."));
    }
    expected.push_back(event("merging", 0, 3, 45, "Merging 3 clip(s) into history..."));
    // Merging percents fit 45 + processed * 53 / total, rounded down: 1 of 3 gives 45 + 17.67, so
    // 62; 2 of 3 gives 80; 3 of 3 gives 98.
    expected.push_back(event("merging", 1, 3, 62, "Importing 1 of 3 clips..."));
    expected.push_back(event("merging", 2, 3, 80, "Importing 2 of 3 clips..."));
    expected.push_back(event("merging", 3, 3, 98, "Importing 3 of 3 clips..."));
    expected.push_back(event("complete", 3, 3, 100, "Imported 3 clip(s) from backup.", true));
    EXPECT_EQ(events(), expected);
}

TEST_F(ArchiveImportTest, EmptyClipsArrayCompletesWithNothingImported) {
    const std::string text = archive_text({});
    const std::uint64_t size = text.size();
    auto reply = import_text(text);
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_EQ(reply->imported_count, 0u);
    EXPECT_EQ(reply->total_clips, 0);
    // With no clips, no reading event falls between the start and the end of the file, and merging
    // reports 0 of 0 at 45.
    EXPECT_EQ(events(), (std::vector<Progress>{
                            event("reading", 0, size, 0, "Reading backup file..."),
                            event("reading", size, size, 45, "Reading backup file..."),
                            event("merging", 0, 0, 45, "Merging 0 clip(s) into history..."),
                            event("complete", 0, 0, 100, "Imported 0 clip(s) from backup.", true),
                        }));
}

TEST_F(ArchiveImportTest, UnknownSizeGivesTotalZeroAndAnEventAtEveryCheck) {
    // A failing file_size leaves the total unknown. Total and percent stay 0, and a reading event
    // is sent at each clip end and at the file end without waiting for the interval.
    fake_.log.set_failure("system_io.file_size", "Bad file descriptor");
    const std::string text = archive_text({text_clip("one"), text_clip("two")});
    ASSERT_TRUE(import_text(text).ok());
    std::vector<Progress> reading;
    for (const Progress& sent : events()) {
        if (sent.phase == "reading")
            reading.push_back(sent);
    }
    const std::uint64_t first = text.find("}") + 1;
    const std::uint64_t second = text.find("}", first) + 1;
    EXPECT_EQ(reading, (std::vector<Progress>{
                           event("reading", 0, 0, 0, "Reading backup file..."),
                           event("reading", first, 0, 0, "Reading backup file..."),
                           event("reading", second, 0, 0, "Reading backup file..."),
                           event("reading", text.size(), 0, 0, "Reading backup file..."),
                       }));
}

TEST_F(ArchiveImportTest, StatusThatCannotBeSetFailsTheJobAfterTheClipsAreSaved) {
    auto job = import_job(write_archive(archive_text({text_clip("saved anyway")})));
    // The setter fails after the merge. The saved clip stays, while the job reports the setter's
    // error and never sends complete.
    job.set_history_status = [](const std::string&) -> Status {
        return fail("A shared application lock was poisoned.");
    };
    auto reply = run_archive_import(job);
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), "A shared application lock was poisoned.");
    EXPECT_EQ(previews(), std::vector<std::string>{"saved anyway"});
    EXPECT_NE(events().back().phase, "complete");
}

}  // namespace
}  // namespace tavrinel::history
