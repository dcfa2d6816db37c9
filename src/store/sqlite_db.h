// A thin RAII layer over SQLite: connection, prepared statement with strict column reads by
// name, and a transaction that rolls back unless committed. SQLite's texts pass unchanged.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.h"

namespace tavrinel::store::sqlite {

class Statement;
class CachedStatement;
struct StatementCache;

// One open database handle, used on one thread. Statements made from it must be destroyed
// before it is.
class Connection {
  public:
    // Opens `path` with sqlite3_open_v2 `flags`; the path must be UTF-8 and free of NUL.
    static Result<Connection> open(const std::filesystem::path& path, int flags);

    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    // Runs one or more statements that return no rows needed here.
    [[nodiscard]] Status execute(std::string_view sql);
    Result<Statement> prepare(std::string_view sql);
    // The statement for `sql` kept by this connection, prepared on first use, for statements
    // that one connection runs many times. The lease resets it when it ends; a statement must
    // not be leased again while an earlier lease of it is alive.
    Result<CachedStatement> prepare_cached(std::string_view sql);
    [[nodiscard]] Status set_busy_timeout(int milliseconds);

    std::int64_t last_insert_rowid() const;
    std::int64_t changes() const;
    std::string last_error() const;
    sqlite3* handle() const { return db_; }

  private:
    explicit Connection(sqlite3* db);
    // Finalizes the kept statements, then closes the handle.
    void close();

    sqlite3* db_;
    std::unique_ptr<StatementCache> cache_;
};

// A prepared statement. Parameters are 1-based; columns are read by name from the current
// row, and a value of the wrong storage class fails instead of being converted.
class Statement {
  public:
    Statement(Statement&& other) noexcept
        : stmt_(std::exchange(other.stmt_, nullptr)), db_(other.db_) {}
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    [[nodiscard]] Status bind_int64(int index, std::int64_t value);
    [[nodiscard]] Status bind_text(int index, std::string_view value);
    [[nodiscard]] Status bind_blob(int index, std::span<const std::uint8_t> value);
    // Binds without a copy, for large values: the bytes must stay alive and unchanged until
    // the statement is reset (a cached lease ends) or the parameter is bound again.
    [[nodiscard]] Status bind_blob_unowned(int index, std::span<const std::uint8_t> value);
    [[nodiscard]] Status bind_null(int index);
    // NULL when absent.
    [[nodiscard]] Status bind_optional_text(int index, const std::optional<std::string>& value);

    // true when a row is ready, false when the statement is done.
    Result<bool> step();
    // Steps until done, ignoring rows.
    [[nodiscard]] Status run();
    void reset();

    // The number of result columns, and the name of column `index` (0-based, below the count).
    int column_count() const;
    std::string_view column_name(int index) const;
    // Index of the result column called `name`, or an error naming it.
    Result<int> column_index(std::string_view name) const;
    // INTEGER only.
    Result<std::int64_t> read_int64(std::string_view name) const;
    // TEXT holding valid UTF-8 only.
    Result<std::string> read_text(std::string_view name) const;
    // TEXT only, its bytes as stored, whether or not they are UTF-8.
    Result<std::string> read_text_bytes(std::string_view name) const;
    // NULL gives none; otherwise as read_text.
    Result<std::optional<std::string>> read_optional_text(std::string_view name) const;
    // Valid UTF-8 TEXT gives the text; any other value (NULL included) gives none.
    std::optional<std::string> read_text_or_none(std::string_view name) const;
    // BLOB only (an empty BLOB included).
    Result<std::vector<std::uint8_t>> read_blob(std::string_view name) const;

  private:
    friend class Connection;
    Statement(sqlite3_stmt* stmt, sqlite3* db) : stmt_(stmt), db_(db) {}

    Status bind_result(int code) const;
    Error type_error(int index, int actual, int expected) const;

    sqlite3_stmt* stmt_;
    sqlite3* db_;
};

// A lease of a statement kept by its connection: reset, with its bindings cleared, when the
// lease ends. Must end before the connection does.
class CachedStatement {
  public:
    explicit CachedStatement(Statement& statement) : statement_(&statement) {}
    CachedStatement(CachedStatement&& other) noexcept
        : statement_(std::exchange(other.statement_, nullptr)) {}
    CachedStatement& operator=(CachedStatement&&) = delete;
    CachedStatement(const CachedStatement&) = delete;
    CachedStatement& operator=(const CachedStatement&) = delete;
    ~CachedStatement();

    Statement& operator*() const { return *statement_; }
    Statement* operator->() const { return statement_; }

  private:
    Statement* statement_;
};

// Reads one BLOB or TEXT value of a row in pieces, without loading it whole; the value as
// stored, whatever its encoding. Must end before its connection does.
class BlobReader {
  public:
    // Fails with SQLite's text for a missing row, a NULL or a value of another class.
    static Result<BlobReader> open(Connection& connection, const char* table, const char* column,
                                   std::int64_t rowid);

    BlobReader(BlobReader&& other) noexcept
        : blob_(std::exchange(other.blob_, nullptr)), db_(other.db_) {}
    BlobReader& operator=(BlobReader&&) = delete;
    BlobReader(const BlobReader&) = delete;
    BlobReader& operator=(const BlobReader&) = delete;
    ~BlobReader();

    std::size_t size() const;
    // Fills `out` from byte `offset`; the range must lie within size().
    [[nodiscard]] Status read(std::size_t offset, std::span<std::uint8_t> out) const;

  private:
    BlobReader(sqlite3_blob* blob, sqlite3* db) : blob_(blob), db_(db) {}

    sqlite3_blob* blob_;
    sqlite3* db_;
};

// The storage class that SQLite's typeof() names ("integer", "real", "text", "blob", "null").
int storage_class_from_typeof(std::string_view name);
// "Column {column} (index {index}) holds a value of storage class {actual} where {expected}
// was expected", the text of every strict column read.
Error storage_class_error(std::string_view column, int index, int actual, int expected);

enum class TransactionKind { kDeferred, kImmediate };

// An open transaction. Destroying it without a successful commit() rolls it back.
class Transaction {
  public:
    static Result<Transaction> begin(Connection& connection, TransactionKind kind);

    Transaction(Transaction&& other) noexcept
        : connection_(std::exchange(other.connection_, nullptr)) {}
    Transaction& operator=(Transaction&&) = delete;
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    [[nodiscard]] Status commit();

  private:
    explicit Transaction(Connection* connection) : connection_(connection) {}
    Connection* connection_;
};

}  // namespace tavrinel::store::sqlite
