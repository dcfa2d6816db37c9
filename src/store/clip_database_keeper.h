// An idle connection held open while the program runs. Closing the last connection to a WAL
// database checkpoints it and syncs the file several times, which would otherwise happen at the
// end of every operation (each opens and closes its own connection). With this one open, they
// never close last, and SQLite checkpoints in bulk when the log has grown instead.
#pragma once

#include <filesystem>
#include <utility>

#include "common/result.h"
#include "store/sqlite_db.h"

namespace tavrinel::store {

class ClipDatabaseKeeper {
  public:
    // Opens the database as every operation does; it is never used afterwards, so it may be
    // destroyed on any thread.
    static Result<ClipDatabaseKeeper> open(const std::filesystem::path& path);

  private:
    explicit ClipDatabaseKeeper(sqlite::Connection connection)
        : connection_(std::move(connection)) {}
    sqlite::Connection connection_;
};

}  // namespace tavrinel::store
