// Shared helpers of the store tests: a fresh database file in a temporary folder, raw SQL
// against it (as another program would write it), and whole-file snapshots.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/posix_system_io.h"
#include "store/clip_database.h"
#include "store/clip_records.h"
#include "support/temp_folder.h"

namespace tavrinel::test {

// Runs SQL on its own plain connection, outside the code under test.
inline void run_sql(const std::filesystem::path& db, const std::string& sql) {
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
    char* message = nullptr;
    const int code = sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &message);
    const std::string error = message != nullptr ? message : "";
    sqlite3_free(message);
    sqlite3_close(handle);
    ASSERT_EQ(code, SQLITE_OK) << error << "\n" << sql;
}

// The first column of every row of a query, as text ("NULL" for NULL).
inline std::vector<std::string> query_column(const std::filesystem::path& db,
                                             const std::string& sql) {
    std::vector<std::string> values;
    sqlite3* handle = nullptr;
    sqlite3_open(db.c_str(), &handle);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(handle) << "\n" << sql;
    }
    while (stmt != nullptr && sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        values.push_back(sqlite3_column_type(stmt, 0) == SQLITE_NULL ? "NULL" : text);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(handle);
    return values;
}

inline std::string query_one(const std::filesystem::path& db, const std::string& sql) {
    const auto values = query_column(db, sql);
    return values.empty() ? "<no row>" : values.front();
}

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::string sql_quote(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out.push_back('\'');
        out.push_back(c);
    }
    return out + "'";
}

// A text clip as the clipboard monitor would hand it over.
inline store::CapturedClip text_clip(const std::string& text,
                                     std::optional<std::string> app = std::nullopt) {
    auto clip = store::build_clipboard_text_clip(text, std::nullopt);
    EXPECT_TRUE(clip.has_value());
    clip->copied_from_app = std::move(app);
    return *clip;
}

// A fresh, initialised database in a folder of its own.
class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        db_ = folder_ / "tavrinel.db";
        const Status init = store::init_clip_database(tavrinel::platform::native_system_io(), db_);
        ASSERT_TRUE(init.ok()) << init.error();
    }

    // Inserts a row directly; gives its id.
    std::int64_t insert_text_row(const std::string& text, const std::string& created_at,
                                 bool favorite = false, bool locked = false,
                                 const std::string& app_sql = "NULL") {
        const std::string hash = store::compute_content_hash(
            "text",
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()),
                                          text.size()),
            std::nullopt);
        run_sql(db_,
                "INSERT INTO clips (content_type, text_preview, raw_data, is_favorite, "
                "is_locked, created_at, content_hash, copied_from_app) VALUES ('text', " +
                    sql_quote(store::build_text_preview(text)) + ", CAST(" + sql_quote(text) +
                    " AS BLOB), " + (favorite ? "1" : "0") + ", " + (locked ? "1" : "0") + ", " +
                    sql_quote(created_at) + ", " + sql_quote(hash) + ", " + app_sql + ")");
        return std::stoll(query_one(db_, "SELECT MAX(id) FROM clips"));
    }

    TempFolder folder_;
    std::filesystem::path db_;
};

}  // namespace tavrinel::test
