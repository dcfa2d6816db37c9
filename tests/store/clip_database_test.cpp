// The database file: its place and modes, opening, the schema, the start-up routine with its
// migrations, backfill, merge and reindex, and refusal of files that are not clip stores.
#include "store/clip_database.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/linux/posix_system_io.h"
#include "store/clip_database_keeper.h"
#include "store/clip_queries.h"
#include "store_test_support.h"

namespace tavrinel::store {
namespace {

using test::query_column;
using test::query_one;
using test::read_file;
using test::run_sql;
using test::sql_quote;
using test::StoreTest;

// The 07777 mask keeps the permission bits and drops the file-type bits, so a directory reads as
// 0700 and not with its type bits added. If stat fails, info stays zeroed and the result is 0.
mode_t mode_of(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Gives the hash the store should have written for a text clip whose raw data is exactly the
// text's bytes. The backfill test compares each surviving row with it.
std::string hash_of_text(std::string_view text) {
    return compute_content_hash(
        "text",
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()),
                                      text.size()),
        std::nullopt);
}

// Both the data folder and its missing parent "share" are created with mode 0700, and the returned
// path is the data folder joined with the file name.
TEST(ClipDatabasePath, CreatesMissingFoldersPrivatelyAndJoinsTheFileName) {
    test::TempFolder folder;
    const auto data = folder / "share" / "com.marrowdyne.tavrinel";
    auto path = clip_database_path(tavrinel::platform::native_system_io(), data);
    ASSERT_TRUE(path.ok()) << path.error();
    EXPECT_EQ(*path, data / "tavrinel.db");
    EXPECT_TRUE(std::filesystem::is_directory(data));
    EXPECT_EQ(mode_of(data), 0700u);
    EXPECT_EQ(mode_of(folder / "share"), 0700u);
    // An existing folder is accepted as it is.
    EXPECT_TRUE(clip_database_path(tavrinel::platform::native_system_io(), data).ok());
}

// The error names the regular file that blocks the path, not the full path asked for. Asking for
// the file itself gives the same message, and the file's content is left untouched.
TEST(ClipDatabasePath, FolderUnderARegularFileGivesTheSystemMessage) {
    test::TempFolder folder;
    { std::ofstream(folder / "plain-file") << "keep me"; }
    auto path =
        clip_database_path(tavrinel::platform::native_system_io(), folder / "plain-file" / "data");
    ASSERT_FALSE(path.ok());
    // The message names the part of the path that is not a folder.
    EXPECT_EQ(path.error(), "Not a directory: " + (folder / "plain-file").string());
    auto itself = clip_database_path(tavrinel::platform::native_system_io(), folder / "plain-file");
    ASSERT_FALSE(itself.ok());
    EXPECT_EQ(itself.error(), "Not a directory: " + (folder / "plain-file").string());
    EXPECT_EQ(read_file(folder / "plain-file"), "keep me");
}

// The -wal and -shm files exist only while a connection uses the log, so the CREATE TABLE forces a
// write, and each side file is checked only if it is present.
TEST(InitClipDatabase, NewFileIsPrivateAndInWalMode) {
    test::TempFolder folder;
    const auto db = folder / "tavrinel.db";
    ASSERT_TRUE(init_clip_database(tavrinel::platform::native_system_io(), db).ok());
    {
        auto connection = open_clip_database(db);
        ASSERT_TRUE(connection.ok()) << connection.error();
        ASSERT_TRUE(connection->execute("CREATE TABLE t(x)").ok());
        for (const char* side : {"-wal", "-shm"}) {
            std::filesystem::path file = db;
            file += side;
            if (std::filesystem::exists(file)) {
                EXPECT_EQ(mode_of(file), 0600u) << side;
            }
        }
    }
    EXPECT_EQ(mode_of(db), 0600u);
    // The WAL journal mode is stored in the file, so a separate connection still reports it after
    // the first one closes.
    EXPECT_EQ(query_one(db, "PRAGMA journal_mode"), "wal");
}

// All three paths fail with SQLite's own message: a missing folder, a folder under a regular file,
// and a missing file in an existing folder. Opening never creates the file.
TEST(OpenClipDatabase, RefusesPathsItCannotOpen) {
    test::TempFolder folder;
    { std::ofstream(folder / "plain-file") << "x"; }
    for (const auto& path : {folder / "missing" / "tavrinel.db", folder / "plain-file" / "t.db",
                             folder / "tavrinel.db"}) {
        auto connection = open_clip_database(path);
        ASSERT_FALSE(connection.ok());
        EXPECT_EQ(connection.error(), "unable to open database file");
    }
    // Only the start-up routine makes the file.
    EXPECT_FALSE(std::filesystem::exists(folder / "tavrinel.db"));
    // The length argument keeps the embedded NUL in the string; without it the path would stop at
    // "a". Both this path and the non-UTF-8 one are refused with the store's own messages.
    auto with_nul = open_clip_database(std::filesystem::path(std::string("a\0b", 3)));
    ASSERT_FALSE(with_nul.ok());
    EXPECT_EQ(with_nul.error(), "The database path contains a NUL character");
    auto not_utf8 = open_clip_database(folder / "bad\xFF.db");
    ASSERT_FALSE(not_utf8.ok());
    EXPECT_EQ(not_utf8.error(), "The database path is not valid UTF-8");
}

// An empty file that already exists is accepted as a database, and its 0640 mode is kept rather
// than narrowed to 0600. A file under a missing folder fails with the system's error text.
TEST(InitClipDatabase, KeepsTheAccessOfAnEarlierFileAndSaysWhyAFileCannotBeMade) {
    test::TempFolder folder;
    const auto db = folder / "tavrinel.db";
    { std::ofstream{db}; }
    std::filesystem::permissions(db, std::filesystem::perms(0640));
    ASSERT_TRUE(init_clip_database(tavrinel::platform::native_system_io(), db).ok());
    EXPECT_EQ(mode_of(db), 0640u);

    const Status missing =
        init_clip_database(tavrinel::platform::native_system_io(), folder / "no" / "t.db");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "No such file or directory");
}

// 4096 bytes of 'Z' fail SQLite's header check, and init leaves the file byte for byte as it was.
TEST(InitClipDatabase, RefusesAFileThatIsNotADatabaseAndLeavesItAlone) {
    test::TempFolder folder;
    const auto db = folder / "tavrinel.db";
    const std::string content(4096, 'Z');
    { std::ofstream(db, std::ios::binary) << content; }
    const Status init = init_clip_database(tavrinel::platform::native_system_io(), db);
    ASSERT_FALSE(init.ok());
    EXPECT_EQ(init.error(), "file is not a database");
    EXPECT_EQ(read_file(db), content);
}

class FreshDatabase : public StoreTest {};

// While the keeper holds its connection, closing the other connections does not fold the log into
// the file. Only when the keeper, the last connection, closes is the log checkpointed and removed,
// leaving the row in the main file.
TEST_F(FreshDatabase, KeeperDefersTheCheckpointUntilItIsTheLastToClose) {
    const auto wal = std::filesystem::path(db_.string() + "-wal");
    {
        auto keeper = ClipDatabaseKeeper::open(db_);
        ASSERT_TRUE(keeper.ok()) << keeper.error();
        insert_text_row("kept in the log", "2024-01-01 00:00:00");
        auto saved = count_clips(db_);
        ASSERT_TRUE(saved.ok()) << saved.error();
        EXPECT_EQ(*saved, 1);
        // The operations' connections have closed, but the log was not folded into the file.
        ASSERT_TRUE(std::filesystem::exists(wal));
        EXPECT_GT(std::filesystem::file_size(wal), 0u);
    }
    EXPECT_FALSE(std::filesystem::exists(wal));
    EXPECT_EQ(query_one(db_, "SELECT text_preview FROM clips"), "kept in the log");
}

// A keeper on a path in a missing folder gets the same message as a plain open.
TEST(ClipDatabaseKeeper, FailsLikeAnyOpen) {
    test::TempFolder folder;
    auto keeper = ClipDatabaseKeeper::open(folder / "missing" / "tavrinel.db");
    ASSERT_FALSE(keeper.ok());
    EXPECT_EQ(keeper.error(), "unable to open database file");
}

// The index query keeps only entries with SQL, which leaves out the automatic indexes SQLite makes
// for UNIQUE constraints. The six triggers are three per search index: after insert, delete and
// update.
TEST_F(FreshDatabase, HasTheFullSchema) {
    EXPECT_EQ(
        query_column(db_, "SELECT name FROM pragma_table_info('clips') ORDER BY cid"),
        (std::vector<std::string>{"id", "source_id", "content_type", "text_preview", "raw_data",
                                  "rich_text_html", "is_favorite", "is_locked", "created_at",
                                  "content_hash", "copied_from_app", "copied_from_app_icon"}));
    EXPECT_EQ(query_column(db_,
                           "SELECT name FROM sqlite_master WHERE type = 'index' AND "
                           "tbl_name = 'clips' AND sql IS NOT NULL ORDER BY name"),
              (std::vector<std::string>{"idx_clips_content_hash", "idx_clips_copied_from_app",
                                        "idx_clips_created_at", "idx_clips_favorite_created_at",
                                        "idx_clips_source_id", "idx_clips_unlocked_preview"}));
    EXPECT_EQ(query_column(db_,
                           "SELECT name FROM sqlite_master WHERE type = 'trigger' "
                           "ORDER BY name"),
              (std::vector<std::string>{"clips_ad", "clips_ai", "clips_au", "clips_trigram_ad",
                                        "clips_trigram_ai", "clips_trigram_au"}));
    EXPECT_EQ(query_one(db_, "SELECT count(*) FROM sqlite_master WHERE name = 'clips_fts'"), "1");
    EXPECT_EQ(query_one(db_, "SELECT count(*) FROM sqlite_master WHERE name = 'clips_trigram'"),
              "1");
    EXPECT_EQ(mode_of(db_), 0600u);
}

// Init on an existing current file leaves the schema text and every row's id, hash and time as
// they were, and the prefix search still finds the row.
TEST_F(FreshDatabase, SecondStartChangesNothingButTheIndex) {
    insert_text_row("hello there", "2024-01-01 00:00:00");
    const auto schema = query_column(db_, "SELECT sql FROM sqlite_master ORDER BY name");
    const auto rows = query_column(db_, "SELECT id || content_hash || created_at FROM clips");
    ASSERT_TRUE(init_clip_database(tavrinel::platform::native_system_io(), db_).ok());
    EXPECT_EQ(query_column(db_, "SELECT sql FROM sqlite_master ORDER BY name"), schema);
    EXPECT_EQ(query_column(db_, "SELECT id || content_hash || created_at FROM clips"), rows);
    EXPECT_EQ(query_one(db_, "SELECT rowid FROM clips_fts WHERE clips_fts MATCH 'hel*'"), "1");
}

// Only writes to text_preview reach clips_fts: the flag update leaves its data blocks identical,
// while setting the preview to its own value still rewrites them, and a delete takes the row out
// of the index.
TEST_F(FreshDatabase, FlagUpdatesLeaveTheIndexAndDeletesLeaveIt) {
    const std::int64_t id = insert_text_row("indexed words", "2024-01-01 00:00:00");
    const auto index_data = query_column(db_, "SELECT hex(block) FROM clips_fts_data ORDER BY id");
    run_sql(db_,
            "UPDATE clips SET is_favorite = 1, is_locked = 1 WHERE id = " + std::to_string(id));
    EXPECT_EQ(query_column(db_, "SELECT hex(block) FROM clips_fts_data ORDER BY id"), index_data);
    run_sql(db_, "UPDATE clips SET text_preview = text_preview WHERE id = " + std::to_string(id));
    EXPECT_NE(query_column(db_, "SELECT hex(block) FROM clips_fts_data ORDER BY id"), index_data);
    run_sql(db_, "DELETE FROM clips WHERE id = " + std::to_string(id));
    EXPECT_TRUE(
        query_column(db_, "SELECT rowid FROM clips_fts WHERE clips_fts MATCH 'indexed'").empty());
}

// Start-up rebuilds a search index only when it is out of step with its rows: each case puts
// it out of step the way an upgrade, a crash or another writer could. The trigram index must
// hold every row for the phone's search to see it.
TEST_F(FreshDatabase, StartUpRepairsAnIndexOutOfStepWithItsRows) {
    // Describes one search index: its table, its trigger prefix, a term every test row matches,
    // and the store's own check of whether the index is in step.
    struct Index {
        std::string table;
        std::string triggers;  // the name its triggers start with
        std::string term;      // a MATCH that every row holds
        Result<bool> (*in_step)(sqlite::Connection&);
    };
    const Index indexes[] = {
        {"clips_fts", "clips", "words", clip_search_index_in_step},
        {"clips_trigram", "clips_trigram", "ord", clip_substring_index_in_step},
    };
    for (const Index& index : indexes) {
        const std::string& t = index.table;
        // Each case breaks the index in one way: an FTS5 'delete' command drops a row from the
        // index only, a bare insert adds an entry for rowid 99 that has no clip, a dropped trigger
        // lets a write slip past, and dropping the table with its triggers looks like a file from
        // before the index.
        const std::pair<const char*, std::string> cases[] = {
            {"a row the index lost", "INSERT INTO " + t + "(" + t +
                                         ", rowid, text_preview) SELECT 'delete', id, "
                                         "text_preview FROM clips WHERE id = 2"},
            {"an indexed row that is gone",
             "INSERT INTO " + t + "(rowid, text_preview) VALUES (99, 'ghost words')"},
            {"rows written while the insert trigger was missing",
             "DROP TRIGGER " + index.triggers +
                 "_ai; INSERT INTO clips (content_type, text_preview, raw_data) VALUES ('text', "
                 "'unseen words', x'00')"},
            {"a preview changed while the update trigger was missing",
             "DROP TRIGGER " + index.triggers +
                 "_au; UPDATE clips SET text_preview = 'renamed words' WHERE id = 1"},
            {"an index table made after the rows (an upgraded file)",
             "DROP TABLE " + t + "; DROP TRIGGER " + index.triggers + "_ai; DROP TRIGGER " +
                 index.triggers + "_ad; DROP TRIGGER " + index.triggers + "_au"},
        };
        for (const auto& [what, sql] : cases) {
            SCOPED_TRACE(t + ": " + what);
            // Resets each round: clips are deleted, and the FTS5 'rebuild' command rebuilds the
            // index from the now empty table, which clears entries such as the ghost rowid 99 left
            // by an earlier case.
            run_sql(db_, "DELETE FROM clips; INSERT INTO " + t + "(" + t + ") VALUES ('rebuild')");
            insert_text_row("first words", "2024-01-01 00:00:00");
            insert_text_row("second words", "2024-01-02 00:00:00");
            run_sql(db_, sql);
            // Init runs after the damage, and it is the only step that can bring the index back
            // into step before the checks below.
            ASSERT_TRUE(init_clip_database(tavrinel::platform::native_system_io(), db_).ok());
            auto connection = open_clip_database(db_);
            // The FTS5 'integrity-check' command with rank 1 also compares the index with the
            // clips table, so it fails if rows and index entries differ.
            EXPECT_TRUE(connection
                            ->execute("INSERT INTO " + t + "(" + t +
                                      ", rank) VALUES ('integrity-check', 1)")
                            .ok());
            EXPECT_TRUE(*index.in_step(*connection));
            // "words" is a whole token of every test preview, and "ord" is a three-character
            // substring of it, so the trigram index matches it too. The rowids must equal all clip
            // ids in order.
            EXPECT_EQ(query_column(db_, "SELECT rowid FROM " + t + " WHERE " + t + " MATCH '" +
                                            index.term + "' ORDER BY rowid"),
                      query_column(db_, "SELECT id FROM clips ORDER BY id"));
        }
    }
}

// The index of unlocked previews is made with every row in it when a file lacks it (an
// upgraded file, or one whose index was dropped), and SQLite keeps it with each write.
TEST_F(FreshDatabase, StartUpRestoresTheIndexOfPreviewsWithEveryRow) {
    // The first row is written with the preview index present and the second without it, and row 1
    // is then locked, so the rebuilt index must hold rows from before and after the drop and
    // follow the lock.
    insert_text_row("first words", "2024-01-01 00:00:00");
    run_sql(db_, "DROP INDEX idx_clips_unlocked_preview");
    insert_text_row("second words", "2024-01-02 00:00:00");
    run_sql(db_, "UPDATE clips SET is_locked = 1 WHERE id = 1");
    ASSERT_TRUE(init_clip_database(tavrinel::platform::native_system_io(), db_).ok());
    insert_text_row("third words", "2024-01-03 00:00:00");
    EXPECT_EQ(query_one(db_, "PRAGMA integrity_check"), "ok");
    // INDEXED BY makes the query fail if that index is missing or cannot serve it, so this also
    // checks that start-up recreated the index and that it includes the row written after the
    // restart.
    EXPECT_EQ(query_column(db_,
                           "SELECT text_preview FROM clips INDEXED BY idx_clips_unlocked_preview "
                           "WHERE is_locked = 0 ORDER BY text_preview"),
              (std::vector<std::string>{"second words", "third words"}));
}

// The check sees a ghost entry added after the connection opened, so it reads the index's current
// state on each call.
TEST_F(FreshDatabase, StartUpKeepsAnIndexInStep) {
    insert_text_row("kept words", "2024-01-01 00:00:00");
    auto connection = open_clip_database(db_);
    EXPECT_TRUE(*clip_search_index_in_step(*connection));
    run_sql(db_, "INSERT INTO clips_fts(rowid, text_preview) VALUES (99, 'ghost')");
    EXPECT_FALSE(*clip_search_index_in_step(*connection));
}

// An index in step is left as it is: a start does not rebuild it.
TEST_F(FreshDatabase, StartUpKeepsATrigramIndexInStep) {
    // Row 1's preview is changed before the snapshot, so the update trigger has already run and
    // the index is in step when init starts.
    insert_text_row("kept words", "2024-01-01 00:00:00");
    insert_text_row("other words", "2024-01-02 00:00:00");
    run_sql(db_, "UPDATE clips SET text_preview = 'changed words' WHERE id = 1");
    const std::string blocks = "SELECT hex(block) FROM clips_trigram_data ORDER BY id";
    const auto index_data = query_column(db_, blocks);
    ASSERT_TRUE(init_clip_database(tavrinel::platform::native_system_io(), db_).ok());
    EXPECT_EQ(query_column(db_, blocks), index_data);
    // A save of the same content writes the same preview again: the index has nothing to do.
    run_sql(db_, "UPDATE clips SET text_preview = text_preview, is_favorite = 1");
    EXPECT_EQ(query_column(db_, blocks), index_data);
    auto connection = open_clip_database(db_);
    EXPECT_TRUE(*clip_substring_index_in_step(*connection));
    run_sql(db_, "INSERT INTO clips_trigram(rowid, text_preview) VALUES (99, 'ghost')");
    EXPECT_FALSE(*clip_substring_index_in_step(*connection));
    // 'ged' sits inside the word "changed", so the trigram index matches substrings, not only word
    // prefixes, and the old preview "kept" left nothing behind.
    EXPECT_EQ(query_column(db_,
                           "SELECT rowid FROM clips_trigram WHERE clips_trigram MATCH "
                           "'ged' ORDER BY rowid"),
              (std::vector<std::string>{"1"}));
}

TEST_F(FreshDatabase, RejectsUnknownContentTypes) {
    auto connection = open_clip_database(db_);
    ASSERT_TRUE(connection.ok());
    const Status insert = connection->execute(
        "INSERT INTO clips (content_type, text_preview, raw_data) VALUES ('file', 'x', x'00')");
    ASSERT_FALSE(insert.ok());
    // The message quotes the CHECK constraint's expression, so it changes whenever the list of
    // allowed types changes.
    EXPECT_EQ(insert.error(), "CHECK constraint failed: content_type IN ('text', 'url', 'image')");
}

// A file written before content hashes, HTML, locks and source applications existed.
class LegacyDatabase : public ::testing::Test {
  protected:
    // run_sql creates the file here, with only the columns of the older layout and no search
    // tables or triggers, so init has to migrate it.
    void SetUp() override {
        db_ = folder_ / "tavrinel.db";
        run_sql(db_,
                "CREATE TABLE clips ("
                " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                " source_id TEXT,"
                " content_type TEXT NOT NULL CHECK(content_type IN ('text', 'url', 'image')),"
                " text_preview TEXT NOT NULL,"
                " raw_data BLOB NOT NULL,"
                " is_favorite INTEGER NOT NULL DEFAULT 0,"
                " created_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP)");
    }

    // source_sql is pasted into the statement as raw SQL, so callers pass NULL or a quoted literal
    // such as "'hist-3'". raw_data is the text cast to BLOB, which the hash backfill expects.
    void add(std::int64_t id, const std::string& text, bool favorite, const std::string& time,
             const std::string& source_sql = "NULL") {
        run_sql(db_,
                "INSERT INTO clips (id, source_id, content_type, text_preview, raw_data, "
                "is_favorite, created_at) VALUES (" +
                    std::to_string(id) + ", " + source_sql + ", 'text', " + sql_quote(text) +
                    ", CAST(" + sql_quote(text) + " AS BLOB), " + (favorite ? "1" : "0") + ", " +
                    sql_quote(time) + ")");
    }

    std::string column_of(std::int64_t id, const std::string& column) {
        return query_one(db_, "SELECT " + column + " FROM clips WHERE id = " + std::to_string(id));
    }

    test::TempFolder folder_;
    std::filesystem::path db_;
};

// Traced by content: alpha keeps 2, the favorite, even though it is the oldest, and takes hist-3.
// beta keeps 5, the newer row. gamma's times are equal, so 7 wins on id and takes hist-6. delta
// keeps 8, the newest, and takes hist-9, which comes before hist-10 in newest-first order. eps
// keeps its own own-11.
TEST_F(LegacyDatabase, IsMigratedBackfilledAndMerged) {
    // Favorite beats newer non-favorites.
    add(1, "alpha", false, "2024-01-01 00:00:00");
    add(2, "alpha", true, "2023-01-01 00:00:00");
    add(3, "alpha", false, "2024-06-01 00:00:00", "'hist-3'");
    // Newest wins among equals in favorite state.
    add(4, "beta", false, "2024-01-01 00:00:00");
    add(5, "beta", false, "2024-03-01 00:00:00");
    // Highest id wins among equal times; the deleted row's source id moves over.
    add(6, "gamma", false, "2024-02-02 02:02:02", "'hist-6'");
    add(7, "gamma", false, "2024-02-02 02:02:02");
    // The first source id in merge order is the one that moves.
    add(8, "delta", false, "2024-05-05 00:00:00");
    add(9, "delta", false, "2024-04-04 00:00:00", "'hist-9'");
    add(10, "delta", false, "2024-03-03 00:00:00", "'hist-10'");
    // A survivor keeps its own source id.
    add(11, "eps", false, "2024-05-05 00:00:00", "'own-11'");
    add(12, "eps", false, "2024-04-04 00:00:00", "'hist-12'");
    add(13, "alone", false, "2024-01-01 00:00:00");

    const Status init = init_clip_database(tavrinel::platform::native_system_io(), db_);
    ASSERT_TRUE(init.ok()) << init.error();

    EXPECT_EQ(query_column(db_, "SELECT id FROM clips ORDER BY id"),
              (std::vector<std::string>{"2", "5", "7", "8", "11", "13"}));
    // The survivor keeps its own favorite flag and creation time; only the source id of a removed
    // row moves over to it.
    EXPECT_EQ(column_of(2, "source_id"), "hist-3");
    EXPECT_EQ(column_of(2, "is_favorite"), "1");
    EXPECT_EQ(column_of(2, "created_at"), "2023-01-01 00:00:00");
    EXPECT_EQ(column_of(5, "source_id"), "NULL");
    EXPECT_EQ(column_of(7, "source_id"), "hist-6");
    EXPECT_EQ(column_of(8, "source_id"), "hist-9");
    EXPECT_EQ(column_of(11, "source_id"), "own-11");
    for (const auto& [id, text] : std::vector<std::pair<int, std::string>>{
             {2, "alpha"}, {5, "beta"}, {7, "gamma"}, {8, "delta"}, {11, "eps"}, {13, "alone"}}) {
        // Every surviving row gets a backfilled hash, an unlocked flag and no source application,
        // the defaults of the added columns.
        EXPECT_EQ(column_of(id, "content_hash"), hash_of_text(text)) << id;
        EXPECT_EQ(column_of(id, "is_locked"), "0");
        EXPECT_EQ(column_of(id, "copied_from_app"), "NULL");
    }
    EXPECT_EQ(query_column(db_, "SELECT name FROM pragma_table_info('clips') ORDER BY cid").size(),
              12u);
    // The rebuilt index finds the old rows.
    EXPECT_EQ(query_one(db_, "SELECT rowid FROM clips_fts WHERE clips_fts MATCH 'gam*'"), "7");
}

// The two rows differ in content, so merging does not join them, and the unique source index then
// fails on the shared value.
TEST_F(LegacyDatabase, SharedSourceIdsStopStartUp) {
    add(1, "one", false, "2024-01-01 00:00:00", "'same'");
    add(2, "two", false, "2024-01-01 00:00:00", "'same'");
    const Status init = init_clip_database(tavrinel::platform::native_system_io(), db_);
    ASSERT_FALSE(init.ok());
    EXPECT_EQ(init.error(), "UNIQUE constraint failed: clips.source_id");
    // The columns added before the failure stay.
    EXPECT_EQ(query_column(db_, "SELECT name FROM pragma_table_info('clips')").size(), 12u);
}

TEST_F(FreshDatabase, BackfillRefusesRawDataStoredAsTextAndChangesNothing) {
    // The empty content_hash marks the row for backfill, and the raw_data given as text literal is
    // stored with the TEXT storage class, which the backfill refuses.
    run_sql(db_,
            "INSERT INTO clips (content_type, text_preview, raw_data, content_hash) "
            "VALUES ('text', 'abc', 'abc', '')");
    const std::string before = read_file(db_);
    const Status init = init_clip_database(tavrinel::platform::native_system_io(), db_);
    ASSERT_FALSE(init.ok());
    EXPECT_EQ(
        init.error(),
        "Column raw_data (index 2) holds a value of storage class TEXT where BLOB was expected");
    // The failure leaves the file byte for byte unchanged and the hash still empty, so nothing of
    // the backfill was written.
    EXPECT_EQ(read_file(db_), before);
    EXPECT_EQ(query_one(db_, "SELECT content_hash FROM clips"), "");
}

// Asking for an existing column is a no-op, while a new column is appended as the last column,
// bringing the count from 12 to 13.
TEST_F(FreshDatabase, EnsureColumnAddsOnlyMissingColumns) {
    auto connection = open_clip_database(db_);
    ASSERT_TRUE(connection.ok());
    ASSERT_TRUE(ensure_clips_column(*connection, "is_locked", "INTEGER NOT NULL DEFAULT 0").ok());
    ASSERT_TRUE(ensure_clips_column(*connection, "extra_note", "TEXT DEFAULT 'n'").ok());
    EXPECT_EQ(query_column(db_, "SELECT name FROM pragma_table_info('clips')").back(),
              "extra_note");
    EXPECT_EQ(query_column(db_, "SELECT name FROM pragma_table_info('clips')").size(), 13u);
}

}  // namespace
}  // namespace tavrinel::store
