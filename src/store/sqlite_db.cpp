// SQLite wrapper bodies. Every failure carries sqlite3_errmsg of the connection, except the
// wrapper's own checks (path form, column names and storage classes), which say what failed.
#include "store/sqlite_db.h"

#include <string>
#include <unordered_map>

#include "common/utf8.h"

namespace tavrinel::store::sqlite {
namespace {

// Gives the names used in storage_class_error; any code other than the four listed, SQLITE_NULL
// included, reads as "NULL".
std::string_view storage_class_name(int type) {
    switch (type) {
        case SQLITE_INTEGER:
            return "INTEGER";
        case SQLITE_FLOAT:
            return "REAL";
        case SQLITE_TEXT:
            return "TEXT";
        case SQLITE_BLOB:
            return "BLOB";
        default:
            return "NULL";
    }
}

// Memory statistics take one process-wide mutex on every allocation, which connections on
// several threads then queue on; the program reads none of them. Has to come before the
// library's first use.
void configure_library_once() {
    // A function-local static is initialised once, even when several threads call this at the same
    // time.
    static const int initialised = [] {
        // SQLITE_CONFIG_MEMSTATUS only takes effect before sqlite3_initialize, so it is set first.
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return sqlite3_initialize();
    }();
    (void)initialised;
}

}  // namespace

// Node-based, so the kept statements never move while leased.
struct StatementCache {
    // Keyed by the exact SQL text, so two texts that differ only in spacing get two statements.
    std::unordered_map<std::string, Statement> statements;
};

Connection::Connection(sqlite3* db) : db_(db), cache_(std::make_unique<StatementCache>()) {}

// The moved-from connection is left with a null handle and no cache, so its close() only closes a
// null handle.
Connection::Connection(Connection&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), cache_(std::move(other.cache_)) {}

// The cache goes first, finalizing every kept statement; sqlite3_close refuses to close a handle
// that still has unfinalized statements.
void Connection::close() {
    cache_.reset();
    sqlite3_close(db_);
    db_ = nullptr;
}

Result<Connection> Connection::open(const std::filesystem::path& path, int flags) {
    const std::string& native = path.native();
    // An embedded NUL would silently cut the path short at c_str().
    if (native.find('\0') != std::string::npos) {
        return fail("The database path contains a NUL character");
    }
    // sqlite3_open_v2 reads the file name as UTF-8.
    if (!is_valid_utf8(native))
        return fail("The database path is not valid UTF-8");
    configure_library_once();
    sqlite3* db = nullptr;
    const int code = sqlite3_open_v2(native.c_str(), &db, flags, nullptr);
    if (code != SQLITE_OK) {
        // A failed open can still allocate a handle. Its message is taken before it is closed;
        // with no handle, the generic text for the code is used.
        std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
        sqlite3_close(db);
        return fail(std::move(message));
    }
    return Connection(db);
}

Connection& Connection::operator=(Connection&& other) noexcept {
    // The self-move guard stops close() from destroying the handle that is about to be taken over.
    if (this != &other) {
        close();
        db_ = std::exchange(other.db_, nullptr);
        cache_ = std::move(other.cache_);
    }
    return *this;
}

Connection::~Connection() {
    close();
}

Status Connection::execute(std::string_view sql) {
    // Copied so that sqlite3_exec gets a NUL-terminated string, which a string_view need not be.
    const std::string text(sql);
    char* message = nullptr;
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        // The message written by sqlite3_exec is preferred, and must be released with
        // sqlite3_free.
        std::string error = message != nullptr ? message : sqlite3_errmsg(db_);
        sqlite3_free(message);
        return fail(std::move(error));
    }
    return ok_status();
}

Result<Statement> Connection::prepare(std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    // The length is passed, so no terminator is needed. Text after the first statement is not
    // compiled.
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) !=
        SQLITE_OK) {
        // A failed prepare may leave stmt null; finalizing null does nothing.
        sqlite3_finalize(stmt);
        return fail(sqlite3_errmsg(db_));
    }
    return Statement(stmt, db_);
}

Result<CachedStatement> Connection::prepare_cached(std::string_view sql) {
    const std::string key(sql);
    auto found = cache_->statements.find(key);
    if (found == cache_->statements.end()) {
        TAVRINEL_TRY(Statement statement, prepare(sql));
        // unordered_map nodes stay put across rehashing, so the reference the lease keeps stays
        // valid as entries are added.
        found = cache_->statements.emplace(key, std::move(statement)).first;
    }
    return CachedStatement(found->second);
}

CachedStatement::~CachedStatement() {
    // A moved-from lease holds null and resets nothing.
    if (statement_ != nullptr)
        statement_->reset();
}

Status Connection::set_busy_timeout(int milliseconds) {
    if (sqlite3_busy_timeout(db_, milliseconds) != SQLITE_OK)
        return fail(sqlite3_errmsg(db_));
    return ok_status();
}

std::int64_t Connection::last_insert_rowid() const {
    return sqlite3_last_insert_rowid(db_);
}

std::int64_t Connection::changes() const {
    // Counts rows of the most recent INSERT, UPDATE or DELETE on this connection, not those
    // changed by triggers.
    return sqlite3_changes64(db_);
}

std::string Connection::last_error() const {
    return sqlite3_errmsg(db_);
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

Status Statement::bind_result(int code) const {
    if (code != SQLITE_OK)
        return fail(sqlite3_errmsg(db_));
    return ok_status();
}

Status Statement::bind_int64(int index, std::int64_t value) {
    return bind_result(sqlite3_bind_int64(stmt_, index, value));
}

Status Statement::bind_text(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the view may die right after binding.
    return bind_result(sqlite3_bind_text64(stmt_, index, value.data(), value.size(),
                                           SQLITE_TRANSIENT, SQLITE_UTF8));
}

namespace {

// A zero-length blob must still be a BLOB, not NULL.
const void* blob_data(std::span<const std::uint8_t> value) {
    // A null pointer would bind NULL, so an empty span binds the address of a static byte with
    // length 0, giving an empty BLOB.
    static constexpr std::uint8_t kEmpty = 0;
    return value.empty() ? &kEmpty : value.data();
}

}  // namespace

Status Statement::bind_blob(int index, std::span<const std::uint8_t> value) {
    return bind_result(
        sqlite3_bind_blob64(stmt_, index, blob_data(value), value.size(), SQLITE_TRANSIENT));
}

Status Statement::bind_blob_unowned(int index, std::span<const std::uint8_t> value) {
    // SQLITE_STATIC binds the caller's bytes without copying, which is why bind_blob_unowned puts
    // lifetime rules on them.
    return bind_result(
        sqlite3_bind_blob64(stmt_, index, blob_data(value), value.size(), SQLITE_STATIC));
}

Status Statement::bind_null(int index) {
    return bind_result(sqlite3_bind_null(stmt_, index));
}

Status Statement::bind_optional_text(int index, const std::optional<std::string>& value) {
    return value ? bind_text(index, *value) : bind_null(index);
}

Result<bool> Statement::step() {
    // Any code other than ROW or DONE, such as SQLITE_BUSY or a constraint failure, becomes an
    // error carrying the connection's message.
    const int code = sqlite3_step(stmt_);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    return fail(sqlite3_errmsg(db_));
}

Status Statement::run() {
    // Rows are stepped past and discarded until DONE or the first error.
    while (true) {
        TAVRINEL_TRY(const bool row, step());
        if (!row)
            return ok_status();
    }
}

void Statement::reset() {
    // Resetting alone keeps the old bindings; clearing them lets the next lease start from NULLs
    // and frees SQLite's hold on unowned blob bytes.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int Statement::column_count() const {
    return sqlite3_column_count(stmt_);
}

std::string_view Statement::column_name(int index) const {
    const char* name = sqlite3_column_name(stmt_, index);
    return name != nullptr ? std::string_view(name) : std::string_view();
}

Result<int> Statement::column_index(std::string_view name) const {
    const int count = sqlite3_column_count(stmt_);
    // A linear scan on every read; if two result columns share a name, the first one wins.
    for (int i = 0; i < count; ++i) {
        const char* column = sqlite3_column_name(stmt_, i);
        if (column != nullptr && name == column)
            return i;
    }
    return fail("No result column named " + std::string(name));
}

Error Statement::type_error(int index, int actual, int expected) const {
    return storage_class_error(sqlite3_column_name(stmt_, index), index, actual, expected);
}

int storage_class_from_typeof(std::string_view name) {
    // Matches the lower-case words typeof() returns; any other text maps to SQLITE_NULL.
    if (name == "integer")
        return SQLITE_INTEGER;
    if (name == "real")
        return SQLITE_FLOAT;
    if (name == "text")
        return SQLITE_TEXT;
    if (name == "blob")
        return SQLITE_BLOB;
    return SQLITE_NULL;
}

Error storage_class_error(std::string_view column, int index, int actual, int expected) {
    return fail("Column " + std::string(column) + " (index " + std::to_string(index) +
                ") holds a value of storage class " + std::string(storage_class_name(actual)) +
                " where " + std::string(storage_class_name(expected)) + " was expected");
}

Result<BlobReader> BlobReader::open(Connection& connection, const char* table, const char* column,
                                    std::int64_t rowid) {
    sqlite3_blob* blob = nullptr;
    // Flags 0 open the value read-only in the "main" schema.
    if (sqlite3_blob_open(connection.handle(), "main", table, column, rowid, 0, &blob) !=
        SQLITE_OK) {
        sqlite3_blob_close(blob);
        return fail(sqlite3_errmsg(connection.handle()));
    }
    return BlobReader(blob, connection.handle());
}

BlobReader::~BlobReader() {
    if (blob_ != nullptr)
        sqlite3_blob_close(blob_);
}

std::size_t BlobReader::size() const {
    return static_cast<std::size_t>(sqlite3_blob_bytes(blob_));
}

Status BlobReader::read(std::size_t offset, std::span<std::uint8_t> out) const {
    // Checked in two steps so that offset plus length is never computed and cannot overflow. For a
    // size of 10, offset 8 and 3 bytes, 3 is more than the 2 left, so the read fails.
    if (offset > size() || out.size() > size() - offset)
        return fail("A read of " + std::to_string(out.size()) + " bytes at offset " +
                    std::to_string(offset) + " is outside a value of " + std::to_string(size()) +
                    " bytes");
    if (sqlite3_blob_read(blob_, out.data(), static_cast<int>(out.size()),
                          static_cast<int>(offset)) != SQLITE_OK)
        return fail(sqlite3_errmsg(db_));
    return ok_status();
}

Result<std::int64_t> Statement::read_int64(std::string_view name) const {
    TAVRINEL_TRY(const int index, column_index(name));
    const int type = sqlite3_column_type(stmt_, index);
    if (type != SQLITE_INTEGER)
        return type_error(index, type, SQLITE_INTEGER);
    return static_cast<std::int64_t>(sqlite3_column_int64(stmt_, index));
}

Result<std::string> Statement::read_text(std::string_view name) const {
    TAVRINEL_TRY(const int index, column_index(name));
    const int type = sqlite3_column_type(stmt_, index);
    if (type != SQLITE_TEXT)
        return type_error(index, type, SQLITE_TEXT);
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
    // The length is passed, so a NUL inside the text is kept. A null pointer is replaced by an
    // empty string.
    std::string text(data != nullptr ? data : "",
                     static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index)));
    // Stored TEXT is not assumed to be UTF-8; read_text_bytes skips this check.
    const Status utf8 = check_utf8(text);
    if (!utf8.ok()) {
        return fail("Column " + std::string(name) +
                    " holds text that is not UTF-8: " + utf8.error());
    }
    return text;
}

Result<std::string> Statement::read_text_bytes(std::string_view name) const {
    TAVRINEL_TRY(const int index, column_index(name));
    const int type = sqlite3_column_type(stmt_, index);
    if (type != SQLITE_TEXT)
        return type_error(index, type, SQLITE_TEXT);
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
    return std::string(data != nullptr ? data : "",
                       static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index)));
}

Result<std::optional<std::string>> Statement::read_optional_text(std::string_view name) const {
    TAVRINEL_TRY(const int index, column_index(name));
    // NULL is checked first; otherwise read_text would report it as a storage-class error.
    if (sqlite3_column_type(stmt_, index) == SQLITE_NULL)
        return std::optional<std::string>();
    TAVRINEL_TRY(std::string text, read_text(name));
    return std::optional<std::string>(std::move(text));
}

std::optional<std::string> Statement::read_text_or_none(std::string_view name) const {
    // Every failure, a missing column included, collapses to none.
    auto text = read_text(name);
    if (!text.ok())
        return std::nullopt;
    return std::move(text).value();
}

Result<std::vector<std::uint8_t>> Statement::read_blob(std::string_view name) const {
    TAVRINEL_TRY(const int index, column_index(name));
    const int type = sqlite3_column_type(stmt_, index);
    if (type != SQLITE_BLOB)
        return type_error(index, type, SQLITE_BLOB);
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, index));
    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index));
    // An empty BLOB can come back as a null pointer, so an empty vector is returned rather than
    // building one from null.
    if (data == nullptr)
        return std::vector<std::uint8_t>();
    return std::vector<std::uint8_t>(data, data + size);
}

Result<Transaction> Transaction::begin(Connection& connection, TransactionKind kind) {
    // IMMEDIATE takes the write lock at once; DEFERRED waits for the first read or write.
    TAVRINEL_CHECK(connection.execute(kind == TransactionKind::kImmediate ? "BEGIN IMMEDIATE"
                                                                          : "BEGIN DEFERRED"));
    return Transaction(&connection);
}

Transaction::~Transaction() {
    // The ROLLBACK result is ignored, since a destructor has no way to report it.
    if (connection_ != nullptr)
        (void)connection_->execute("ROLLBACK");
}

Status Transaction::commit() {
    // The pointer is cleared first, so a second commit fails and the destructor does not roll back
    // after a COMMIT.
    Connection* connection = std::exchange(connection_, nullptr);
    if (connection == nullptr)
        return fail("The transaction is already finished");
    Status committed = connection->execute("COMMIT");
    if (!committed.ok()) {
        // A failed COMMIT can leave the transaction open; end it here.
        if (!sqlite3_get_autocommit(connection->handle()))
            (void)connection->execute("ROLLBACK");
    }
    return committed;
}

}  // namespace tavrinel::store::sqlite
