// The SQLite wrapper: transactions that roll back unless committed, SQLite's messages passed
// through, and strict reads by column name.
#include "store/sqlite_db.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace tavrinel::store::sqlite {
namespace {

class SqliteDb : public ::testing::Test {
  protected:
    // Each test gets a new database file. Column v has no declared type, so it keeps whatever
    // storage class is inserted.
    void SetUp() override {
        auto opened =
            Connection::open(folder_ / "wrapper.db", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        ASSERT_TRUE(opened.ok()) << opened.error();
        // connection_ is optional because a Connection exists only after open() succeeds.
        connection_.emplace(std::move(opened).value());
        ASSERT_TRUE(connection_->execute("CREATE TABLE t(k TEXT, v)").ok());
    }

    std::int64_t rows() {
        // The count is read by its alias n, since reads go by column name.
        auto count = connection_->prepare("SELECT COUNT(*) AS n FROM t");
        EXPECT_TRUE(count.ok());
        EXPECT_TRUE(*count->step());
        return *count->read_int64("n");
    }

    test::TempFolder folder_;
    std::optional<Connection> connection_;
};

TEST_F(SqliteDb, TransactionRollsBackUnlessCommitted) {
    {
        // The transaction leaves scope without commit, which rolls the insert back.
        auto transaction = Transaction::begin(*connection_, TransactionKind::kImmediate);
        ASSERT_TRUE(transaction.ok());
        ASSERT_TRUE(connection_->execute("INSERT INTO t VALUES ('a', 1)").ok());
    }
    EXPECT_EQ(rows(), 0);
    auto transaction = Transaction::begin(*connection_, TransactionKind::kDeferred);
    ASSERT_TRUE(transaction.ok());
    ASSERT_TRUE(connection_->execute("INSERT INTO t VALUES ('b', 2)").ok());
    ASSERT_TRUE(transaction->commit().ok());
    // A second commit fails with a message rather than starting anything new.
    EXPECT_EQ(transaction->commit().error(), "The transaction is already finished");
    EXPECT_EQ(rows(), 1);
}

TEST_F(SqliteDb, PassesSqlitesMessagesThrough) {
    EXPECT_EQ(connection_->prepare("SELECT * FROM nope").error(), "no such table: nope");
    EXPECT_EQ(connection_->execute("NOT SQL").error(), "near \"NOT\": syntax error");
    auto transaction = Transaction::begin(*connection_, TransactionKind::kDeferred);
    ASSERT_TRUE(transaction.ok());
    // SQLite itself refuses the nested begin, and its message comes back as the error.
    EXPECT_EQ(Transaction::begin(*connection_, TransactionKind::kDeferred).error(),
              "cannot start a transaction within a transaction");
}

TEST_F(SqliteDb, ReadsAreStrictAboutStorageClasses) {
    ASSERT_TRUE(connection_
                    ->execute("INSERT INTO t VALUES ('int', 7), ('text', 'seven'), "
                              "('blob', x''), ('null', NULL), ('bad', CAST(x'FF' AS TEXT))")
                    .ok());
    auto select = connection_->prepare("SELECT k, v FROM t ORDER BY rowid");
    ASSERT_TRUE(select.ok());

    ASSERT_TRUE(*select->step());
    EXPECT_EQ(*select->read_int64("v"), 7);
    // Reading INTEGER as TEXT is an error that names the column, its index and both storage
    // classes.
    EXPECT_EQ(select->read_text("v").error(),
              "Column v (index 1) holds a value of storage class INTEGER where TEXT was expected");
    // read_text_or_none gives no value for a wrong storage class instead of an error.
    EXPECT_FALSE(select->read_text_or_none("v").has_value());
    EXPECT_EQ(select->read_int64("missing").error(), "No result column named missing");

    ASSERT_TRUE(*select->step());
    EXPECT_EQ(*select->read_text("v"), "seven");
    EXPECT_EQ(select->read_blob("v").error(),
              "Column v (index 1) holds a value of storage class TEXT where BLOB was expected");

    ASSERT_TRUE(*select->step());
    // x'' is a zero-length BLOB, read as an empty byte vector rather than NULL.
    EXPECT_TRUE(select->read_blob("v")->empty());

    ASSERT_TRUE(*select->step());
    // NULL reads successfully as an empty optional through read_optional_text, but read_int64
    // rejects it.
    EXPECT_FALSE(select->read_optional_text("v")->has_value());
    EXPECT_FALSE(select->read_int64("v").ok());

    ASSERT_TRUE(*select->step());
    // Bytes that are not valid UTF-8 are refused, and the decoder's reason and offset are carried
    // into the message.
    EXPECT_EQ(select->read_text("v").error(),
              "Column v holds text that is not UTF-8: invalid UTF-8: bad sequence of 1 byte at "
              "offset 0");
    // Five rows were inserted, so the sixth step reports no row.
    EXPECT_FALSE(*select->step());
}

TEST_F(SqliteDb, KeptStatementsArePreparedOnceAndResetWhenTheLeaseEnds) {
    ASSERT_TRUE(connection_->execute("INSERT INTO t VALUES ('a', 1), ('b', 2)").ok());
    const char* sql = "SELECT v FROM t WHERE k >= ?1 ORDER BY k";
    sqlite3_stmt* first_handle = nullptr;
    {
        auto lease = connection_->prepare_cached(sql);
        ASSERT_TRUE(lease.ok()) << lease.error();
        ASSERT_TRUE((*lease)->bind_text(1, "a").ok());
        ASSERT_TRUE(*(*lease)->step());
        EXPECT_EQ(*(*lease)->read_int64("v"), 1);
        // The leased statement is the connection's only prepared one, so the first entry of
        // sqlite3_next_stmt is its handle.
        first_handle = sqlite3_next_stmt(connection_->handle(), nullptr);
        // Left in the middle of its rows: the lease's end resets it.
    }
    // A busy flag of 0 shows the lease's end reset the half-read statement.
    EXPECT_EQ(sqlite3_stmt_busy(first_handle), 0);
    {
        auto lease = connection_->prepare_cached(sql);
        ASSERT_TRUE(lease.ok());
        // The second lease hands back the same handle, so the SQL is not prepared again.
        EXPECT_EQ(sqlite3_next_stmt(connection_->handle(), nullptr), first_handle);
        ASSERT_TRUE((*lease)->bind_text(1, "b").ok());
        ASSERT_TRUE(*(*lease)->step());
        EXPECT_EQ(*(*lease)->read_int64("v"), 2);
    }
    // A failed cached prepare passes SQLite's message through.
    EXPECT_EQ(connection_->prepare_cached("SELECT * FROM nope").error(), "no such table: nope");
    // A connection that moves takes its kept statements along and closes them with it.
    Connection moved = std::move(*connection_);
    connection_.reset();
    auto lease = moved.prepare_cached(sql);
    ASSERT_TRUE(lease.ok());
    // The moved-to connection still holds the original cached statement.
    EXPECT_EQ(sqlite3_next_stmt(moved.handle(), nullptr), first_handle);
}

TEST_F(SqliteDb, TextBytesAreTheStoredTextWhetherOrNotItIsUtf8) {
    ASSERT_TRUE(
        connection_->execute("INSERT INTO t VALUES ('bad', CAST(x'61FF62' AS TEXT)), ('n', 5)")
            .ok());
    auto select = connection_->prepare("SELECT v FROM t ORDER BY k");
    ASSERT_TRUE(select.ok());
    ASSERT_TRUE(*select->step());
    // read_text_bytes returns the stored bytes as they are, invalid byte included, where read_text
    // fails.
    EXPECT_EQ(*select->read_text_bytes("v"),
              "a\xFF"
              "b");
    EXPECT_FALSE(select->read_text("v").ok());
    ASSERT_TRUE(*select->step());
    EXPECT_EQ(select->read_text_bytes("v").error(),
              "Column v (index 0) holds a value of storage class INTEGER where TEXT was expected");
}

// Both ways of binding store the bytes as a BLOB, an empty one included; the unowned binding
// reads the caller's bytes, which stay alive until the lease ends.
TEST_F(SqliteDb, BlobsStayBlobsWhetherCopiedOrNot) {
    using Bind = Status (Statement::*)(int, std::span<const std::uint8_t>);
    struct Case {
        const char* key;
        Bind bind;
        std::vector<std::uint8_t> bytes;
    };
    // Covers both bindings, each with an empty and a non-empty case; 70000 bytes exercises a
    // larger unowned buffer.
    const Case cases[] = {
        {"copied, empty", &Statement::bind_blob, {}},
        {"copied", &Statement::bind_blob, {0, 1, 0xFF, 'b'}},
        {"unowned, empty", &Statement::bind_blob_unowned, {}},
        {"unowned", &Statement::bind_blob_unowned, std::vector<std::uint8_t>(70000, 0xA5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        {
            // The inner scope ends the insert lease, which resets the cached statement before the
            // next case reuses it.
            auto insert = connection_->prepare_cached("INSERT INTO t VALUES (?1, ?2)");
            ASSERT_TRUE(insert.ok());
            ASSERT_TRUE((*insert)->bind_text(1, c.key).ok());
            // Calls whichever binding the case names, through the member pointer.
            ASSERT_TRUE(((**insert).*c.bind)(2, c.bytes).ok());
            ASSERT_TRUE((*insert)->run().ok());
        }
        auto select = connection_->prepare("SELECT typeof(v) AS kind, v FROM t WHERE k = ?1");
        ASSERT_TRUE(select->bind_text(1, c.key).ok());
        ASSERT_TRUE(*select->step());
        // typeof shows even the empty blob was stored as a BLOB, not NULL.
        EXPECT_EQ(*select->read_text("kind"), "blob");
        EXPECT_EQ(*select->read_blob("v"), c.bytes);
    }
}

}  // namespace
}  // namespace tavrinel::store::sqlite
