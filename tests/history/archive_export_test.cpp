// The export on real SQLite files: the exact text of a small history (golden file), the order,
// the events and their spacing on a fake clock, the file's place and access, and failures that
// leave an earlier file untouched.
#include "history/archive_export.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <fstream>

#include "history/archive_test_support.h"
#include "store/store_test_support.h"

namespace tavrinel::history {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using test::Progress;
using test::query_one;
using test::read_file;
using test::run_sql;

// The byte-for-byte test compares the export with this file, so any change to spacing, key order
// or escaping in the export needs a matching change here.
const fs::path kGoldenArchive = fs::path(TAVRINEL_TEST_DATA_DIR) / "history" / "small_history.json";

// Keeps only the permission bits, so results compare directly with 0600 and 0700. A failed stat is
// recorded as a test failure, and the zeroed struct then yields 0.
unsigned mode_of(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

// Sorted so the result does not depend on directory iteration order. Tests use it to show that no
// temporary or partial file is left next to a destination.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// db_, folder_, clock_, fake_, events() and export_job come from test::ArchiveFixture. The tests
// here only add rows, run the job and read what it left.
class ArchiveExportTest : public test::ArchiveFixture {
  protected:
    // `count` text clips, newest last, one minute apart.
    void add_text_clips(int count) {
        // Minutes are zero-padded so created_at stays valid time text: i = 3 gives '09:03:00' and
        // i = 12 gives '09:12:00'. A count above 59 would give invalid minutes. Each clip gets its
        // own content_hash 'h<i>', and the last one added is the newest.
        for (int i = 1; i <= count; ++i) {
            run_sql(db_,
                    "INSERT INTO clips (content_type, text_preview, raw_data, created_at, "
                    "content_hash) VALUES ('text', 'clip " +
                        std::to_string(i) + "', x'41', '2026-01-01 09:" + (i < 10 ? "0" : "") +
                        std::to_string(i) + ":00', 'h" + std::to_string(i) + "')");
        }
    }

    // Builds the expected Progress for an export job; only the final complete event passes
    // finished = true.
    Progress event(std::string phase, std::uint64_t processed, std::uint64_t total, int percent,
                   std::string message, bool finished = false) {
        return Progress{"export", std::move(phase),   processed, total,
                        percent,  std::move(message), finished};
    }
};

TEST_F(ArchiveExportTest, SmallHistoryIsWrittenByteForByte) {
    // A 2x1 RGBA PNG, stored as it is: the export does not look inside the bytes.
    const std::string png =
        "x'89504e470d0a1a0a0000000d4948445200000002000000010806000000f4227f8a0000000e49444154"
        "089963f8cfc000420d000f7a037e80a97fc10000000049454e44ae426082'";
    // The rows cover a tab, quotes, a backslash and a slash; low control characters and DEL;
    // non-ASCII text with HTML and an icon; hex bytes cast to TEXT; a clip that is both favorite
    // and locked; and a PNG. Rows 1 and 2 share a created_at, so their order in the golden file
    // rests on the id tie-break. Row 5 is the only favorite, so it comes first although it is the
    // oldest.
    run_sql(db_,
            "INSERT INTO clips (id, content_type, text_preview, raw_data, rich_text_html, "
            "is_favorite, is_locked, created_at, content_hash, copied_from_app, "
            "copied_from_app_icon) VALUES "
            "(1, 'text', 'Tab' || char(9) || 'here \"quoted\" back\\slash a/b', CAST('hello' AS "
            "BLOB), NULL, 0, 0, '2026-01-01 09:00:00', 'h1', 'Editor', NULL),"
            "(2, 'text', 'ctl ' || char(1) || char(31) || char(8) || char(12) || char(13) || "
            "char(10) || char(127) || ' end', x'00ff', NULL, 0, 0, '2026-01-01 09:00:00', 'h2', "
            "NULL, NULL),"
            "(3, 'url', 'https://例え.jp/ünï 😀', CAST('https://例え.jp/ünï 😀' AS BLOB), "
            "'<a href=\"x\">é</a>', 0, 0, '2026-01-01 09:30:00', 'h3', 'Browser', "
            "'data:image/png;base64,AAAA'),"
            "(4, 'text', CAST(x'6f6bff20c3' AS TEXT), CAST('ok' AS BLOB), NULL, 0, 0, "
            "'2026-01-01 08:00:00', 'h4', CAST(x'ff' AS TEXT), NULL),"
            "(5, 'text', 'secret token', CAST('secret token' AS BLOB), '<b>secret</b>', 1, 1, "
            "'2025-12-31 23:00:00', 'h5', NULL, NULL),"
            "(6, 'image', 'Image 2x1', " +
                png + ", NULL, 0, 0, '2026-01-01 07:00:00', 'h6', 'Paint', NULL)");

    const fs::path destination = folder_ / "backup.json";
    auto reply = run_archive_export(export_job(destination));
    ASSERT_TRUE(reply.ok()) << reply.error();
    // All six rows count, the locked one included, so no row is filtered out by its flags.
    EXPECT_EQ(reply->exported_count, 6u);
    EXPECT_EQ(read_file(destination), read_file(kGoldenArchive));
}

TEST_F(ArchiveExportTest, EmptyHistoryGivesAnEmptyClipsArrayAndNoWritingEvent) {
    const fs::path destination = folder_ / "empty.json";
    auto reply = run_archive_export(export_job(destination));
    ASSERT_TRUE(reply.ok()) << reply.error();
    // The exact text fixes the layout: two-space indentation, keys in this order, and an empty
    // line between the brackets of an empty clips array.
    EXPECT_EQ(read_file(destination),
              "{\n  \"formatVersion\": 1,\n  \"exportedAt\": \"2026-01-01 10:00:05\",\n"
              "  \"clips\": [\n\n  ]\n}\n");
    // With nothing to write, the job goes straight from preparing to complete, and no writing
    // event is sent for a total of 0.
    EXPECT_EQ(events(),
              (std::vector<Progress>{
                  event("preparing", 0, 0, 0, "Preparing history backup..."),
                  event("complete", 0, 0, 100, "Exported 0 clip(s) to a backup file.", true),
              }));
    // ordered_json keeps insertion order, so comparing the dumps checks the reply's key order as
    // well as its values.
    EXPECT_EQ(to_json(*reply).dump(),
              nlohmann::ordered_json({{"destinationPath", destination.string()},
                                      {"exportedCount", 0},
                                      {"message", "Exported 0 clip(s) to a backup file."}})
                  .dump());
}

TEST_F(ArchiveExportTest, ClipsWrittenWithinOneIntervalGiveOneWritingEvent) {
    // No clock step is set, so the three clips fall inside one interval. Only the last writing
    // event appears, because it is always sent. Its percent is 99, which leaves 100 to complete
    // alone.
    add_text_clips(3);
    ASSERT_TRUE(run_archive_export(export_job(folder_ / "b.json")).ok());
    EXPECT_EQ(events(),
              (std::vector<Progress>{
                  event("preparing", 0, 3, 0, "Preparing history backup..."),
                  event("writing", 3, 3, 99, "Exporting 3 of 3 clips..."),
                  event("complete", 3, 3, 100, "Exported 3 clip(s) to a backup file.", true),
              }));
}

TEST_F(ArchiveExportTest, WritingEventsAreAtLeast120MsApartExceptTheLast) {
    add_text_clips(5);
    // Tracing the clock: clip 1 at 70 ms is under 120 ms from the start. Clip 2 at 140 ms is sent,
    // clip 3 at 210 ms is only 70 ms after it, and clip 4 at 280 ms is sent. Clip 5 is sent
    // because it is the last. The percents fit processed * 99 / total, rounded down: 2 * 99 / 5 =
    // 39.6 gives 39.
    clock_.set_step(milliseconds(70));  // the query starts at 0; one clip per 70 ms
    ASSERT_TRUE(run_archive_export(export_job(folder_ / "b.json")).ok());
    EXPECT_EQ(events(),
              (std::vector<Progress>{
                  event("preparing", 0, 5, 0, "Preparing history backup..."),
                  event("writing", 2, 5, 39, "Exporting 2 of 5 clips..."),
                  event("writing", 4, 5, 79, "Exporting 4 of 5 clips..."),
                  event("writing", 5, 5, 99, "Exporting 5 of 5 clips..."),
                  event("complete", 5, 5, 100, "Exported 5 clip(s) to a backup file.", true),
              }));
}

TEST_F(ArchiveExportTest, FavoritesComeFirstThenNewestThenHigherId) {
    // Clip 1 is the oldest but is a favorite, so it leads. Clips 3 and 4 share a created_at, so
    // the higher id, 4, comes before 3.
    run_sql(db_,
            "INSERT INTO clips (id, content_type, text_preview, raw_data, is_favorite, created_at, "
            "content_hash) VALUES "
            "(1, 'text', 'old favorite', x'41', 1, '2020-01-01 00:00:00', 'a'),"
            "(2, 'text', 'newest', x'41', 0, '2026-01-01 00:00:00', 'b'),"
            "(3, 'text', 'tie low id', x'41', 0, '2025-01-01 00:00:00', 'c'),"
            "(4, 'text', 'tie high id', x'41', 0, '2025-01-01 00:00:00', 'd')");
    const fs::path destination = folder_ / "b.json";
    ASSERT_TRUE(run_archive_export(export_job(destination)).ok());
    const auto archive = nlohmann::json::parse(read_file(destination));
    std::vector<std::string> previews;
    for (const auto& clip : archive["clips"])
        previews.push_back(clip["textPreview"]);
    EXPECT_EQ(previews,
              (std::vector<std::string>{"old favorite", "newest", "tie high id", "tie low id"}));
}

TEST_F(ArchiveExportTest, ReplacesAnEarlierFileAndCreatesMissingFoldersReadableByTheUserAlone) {
    add_text_clips(1);
    const fs::path existing = folder_ / "existing.json";
    // The old content is longer than the new archive. If the file were overwritten in place
    // without truncation, its tail would remain and the parse below would fail.
    std::ofstream(existing) << "an older backup that is much longer than the new one will be"
                               " ........................................................"
                               "...............................................................";
    ASSERT_TRUE(run_archive_export(export_job(existing)).ok());
    EXPECT_EQ(nlohmann::json::parse(read_file(existing))["clips"].size(), 1u);
    // The replaced file ends with mode 0600, although ofstream created it with the default mode.
    EXPECT_EQ(mode_of(existing), 0600u);

    const fs::path nested = folder_ / "new" / "deeper" / "backup.json";
    auto reply = run_archive_export(export_job(nested));
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_EQ(reply->destination_path, nested.string());
    EXPECT_EQ(mode_of(nested), 0600u);
    // Only the first created folder is checked for 0700. names_in then shows that the archive is
    // the only entry, so no temporary file remains.
    EXPECT_EQ(mode_of(folder_ / "new"), 0700u);
    EXPECT_EQ(names_in(nested.parent_path()), std::vector<std::string>{"backup.json"});
}

// A link as the destination (relative, a chain, dangling) is followed: its target gets the
// archive through a temporary file beside it, and the link stays. A destination that exists and
// is not a regular file, directly or at the end of a link, is refused and left as it is.
TEST_F(ArchiveExportTest, LinkedDestinationIsWrittenAtItsTargetOtherKindsAreRefused) {
    add_text_clips(2);
    const fs::path real = folder_ / "real";
    const fs::path links = folder_ / "links";
    fs::create_directories(real);
    fs::create_directories(links);
    std::ofstream(real / "old.json") << "older backup";
    fs::create_symlink("../real/old.json", links / "relative");
    fs::create_symlink(links / "relative", links / "chain");
    fs::create_symlink(real / "new.json", links / "dangling");
    ASSERT_EQ(::mkfifo((folder_ / "fifo").c_str(), 0600), 0);
    fs::create_symlink(folder_ / "fifo", links / "to fifo");
    fs::create_directories(folder_ / "folder");
    fs::create_symlink(folder_ / "folder", links / "to folder");
    // Making a device node usually needs privileges. When mknod fails, the device case gets an
    // empty destination and is skipped below.
    const bool have_device =
        ::mknod((folder_ / "device").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;

    struct Case {
        const char* name;
        fs::path destination;
        fs::path written;   // empty when refused
        std::string error;  // when refused
    };
    const std::vector<Case> cases = {
        {"relative link", links / "relative", real / "old.json", ""},
        {"chain of links", links / "chain", real / "old.json", ""},
        {"dangling link", links / "dangling", real / "new.json", ""},
        {"named pipe",
         folder_ / "fifo",
         {},
         "The destination is a named pipe, not a regular file."},
        {"link to a named pipe",
         links / "to fifo",
         {},
         "The destination is a named pipe, not a regular file."},
        {"folder", folder_ / "folder", {}, "The destination is a folder, not a regular file."},
        {"link to a folder",
         links / "to folder",
         {},
         "The destination is a folder, not a regular file."},
        {"device",
         have_device ? folder_ / "device" : fs::path(),
         {},
         "The destination is a device, not a regular file."},
    };
    for (const Case& c : cases) {
        if (c.destination.empty())
            continue;  // no device node can be made here
        SCOPED_TRACE(c.name);
        // symlink_status does not follow links. It records whether the destination itself is a
        // link, a pipe or a folder, and the check after the export shows that this node was not
        // replaced.
        const auto before = fs::symlink_status(c.destination).type();
        auto reply = run_archive_export(export_job(c.destination));
        EXPECT_EQ(fs::symlink_status(c.destination).type(), before);
        if (c.written.empty()) {
            ASSERT_FALSE(reply.ok());
            EXPECT_EQ(reply.error(), c.error);
            continue;
        }
        ASSERT_TRUE(reply.ok()) << reply.error();
        EXPECT_EQ(reply->destination_path, c.destination.string());
        // For the dangling link, the target new.json did not exist before; the export creates it
        // with the two clips.
        EXPECT_EQ(nlohmann::json::parse(read_file(c.written))["clips"].size(), 2u);
        EXPECT_EQ(mode_of(c.written), 0600u);
    }
    // Only the two targets remain in real, so no temporary file from any case is left beside them.
    EXPECT_EQ(names_in(real), (std::vector<std::string>{"new.json", "old.json"}));
    EXPECT_EQ(names_in(links),
              (std::vector<std::string>{"chain", "dangling", "relative", "to fifo", "to folder"}));
    // The refused folder destination was not written into.
    EXPECT_TRUE(fs::is_empty(folder_ / "folder"));
    if (have_device) {
        EXPECT_TRUE(fs::is_character_file(folder_ / "device"));
    }
}

TEST_F(ArchiveExportTest, FailedWriteOrCommitLeavesTheEarlierFileAndNoPartialFile) {
    add_text_clips(3);
    const fs::path destination = folder_ / "out" / "backup.json";
    fs::create_directories(destination.parent_path());
    std::ofstream(destination) << "earlier";
    for (const char* step : {"system_io.write", "system_io.commit"}) {
        // Each failure is cleared right after its run, so the assertions and the next iteration do
        // not see it. The injected error text is passed through to the reply unchanged.
        fake_.log.set_failure(step, "No space left on device");
        auto reply = run_archive_export(export_job(destination));
        fake_.log.clear_failure(step);
        ASSERT_FALSE(reply.ok()) << step;
        EXPECT_EQ(reply.error(), "No space left on device");
        EXPECT_EQ(read_file(destination), "earlier") << step;
        // The earlier file is the only entry, so no temporary file survives a failed write or
        // commit.
        EXPECT_EQ(names_in(destination.parent_path()), std::vector<std::string>{"backup.json"});
        // The page keeps the last progress it was sent: no "complete".
        ASSERT_FALSE(events().empty());
        EXPECT_NE(events().back().phase, "complete");
    }
}

TEST_F(ArchiveExportTest, FolderAndDatabaseFailuresEndTheJobWithTheirTexts) {
    add_text_clips(1);
    std::ofstream(folder_ / "plain-file") << "x";
    // The error names the first path component that exists and is not a directory, here
    // plain-file, not the deeper sub folder.
    auto folder = run_archive_export(export_job(folder_ / "plain-file" / "sub" / "b.json"));
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.error(), "Not a directory: " + (folder_ / "plain-file").string());

    // Renaming the table makes the export's query fail with SQLite's own message, and the job ends
    // before the destination is created.
    run_sql(db_, "ALTER TABLE clips RENAME TO other_clips");
    auto database = run_archive_export(export_job(folder_ / "c.json"));
    ASSERT_FALSE(database.ok());
    EXPECT_EQ(database.error(), "no such table: clips");
    EXPECT_FALSE(fs::exists(folder_ / "c.json"));
}

TEST_F(ArchiveExportTest, RowThatCannotBeReadEndsTheJobAndLeavesNoFile) {
    // raw_data is stored as TEXT rather than BLOB, so reading this row fails and no destination
    // file is created.
    run_sql(db_,
            "INSERT INTO clips (content_type, text_preview, raw_data, created_at, content_hash) "
            "VALUES ('text', 'text data', 'not a blob', '2026-01-01 09:00:00', 'h')");
    auto reply = run_archive_export(export_job(folder_ / "b.json"));
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(),
              "Column raw_data (index 4) holds a value of storage class TEXT where BLOB was "
              "expected");
    EXPECT_FALSE(fs::exists(folder_ / "b.json"));
}

}  // namespace
}  // namespace tavrinel::history
