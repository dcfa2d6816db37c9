// The filtered form of the history list. A search matches unlocked clips through the full-text
// index or any clip by application name; two statement forms give the same rows in the same order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/result.h"
#include "store/sqlite_db.h"

namespace tavrinel::store {

enum class SearchPlan {
    // Reads only the candidate rows (full-text hits and rows of matching applications) and
    // sorts them: for searches with few matches.
    kCandidates,
    // Walks the list order and tests each row, stopping at the limit: for searches that match
    // so many rows that the limit is reached early.
    kListOrder,
};

// Picks the plan from a capped count of candidates against the size of the table. Binds
// `match` (FTS5 MATCH text) and `app_pattern` (LIKE pattern over the application name).
Result<SearchPlan> choose_search_plan(sqlite::Connection& connection, const std::string& match,
                                      const std::string& app_pattern,
                                      std::optional<std::int64_t> limit);

// The SELECT with its WHERE condition for the plan; ?1 is the MATCH text, ?2 the LIKE pattern.
// Later conditions may be appended with " AND ...", then the order and limit.
std::string search_select(SearchPlan plan);

}  // namespace tavrinel::store
