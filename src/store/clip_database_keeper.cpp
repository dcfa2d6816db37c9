/*
 * Wraps one connection from open_clip_database; an open failure passes straight through and no
 * keeper is made.
 */
#include "store/clip_database_keeper.h"

#include "store/clip_database.h"

namespace tavrinel::store {

Result<ClipDatabaseKeeper> ClipDatabaseKeeper::open(const std::filesystem::path& path) {
    TAVRINEL_TRY(sqlite::Connection connection, open_clip_database(path));
    return ClipDatabaseKeeper(std::move(connection));
}

}  // namespace tavrinel::store
