// Substring search of the stored previews: unlocked rows whose text_preview is LIKE a pattern.
// The trigram index gives a superset of those rows, which the same LIKE then rechecks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "store/sqlite_db.h"

namespace tavrinel::store {

// FTS5 MATCH text over clips_trigram whose hits include every row whose text_preview is LIKE
// `pattern` (SQLite's LIKE without ESCAPE: "%" any run, "_" any one character, ASCII letters in
// either case). None when the pattern holds no run of three literal characters or is not UTF-8:
// such a pattern cannot be narrowed by trigrams.
std::optional<std::string> preview_trigram_match(std::string_view pattern);

enum class PreviewSearchPlan {
    // Tests every unlocked preview in their index (the count) or walks the list order until
    // the page is full (the page).
    kScan,
    // Reads only the trigram hits by id and tests them: for patterns that few rows hold.
    kCandidates,
};

struct PreviewSearchPlans {
    PreviewSearchPlan count = PreviewSearchPlan::kScan;
    PreviewSearchPlan page = PreviewSearchPlan::kScan;
};

// Picks the plans for counting every match and for a page that ends `rows_needed` matches into
// the list order (offset plus limit), from a capped count of the trigram hits of `match`
// against the size of the table. Without a match text both plans are kScan.
Result<PreviewSearchPlans> choose_preview_search_plans(sqlite::Connection& connection,
                                                       const std::optional<std::string>& match,
                                                       std::int64_t rows_needed);

enum class PreviewSearchUse { kCount, kPage };

// The condition (without WHERE) over `clips` for the plan and its use; ?1 is the LIKE pattern
// and ?2 the MATCH text (bound only for kCandidates). Every form selects the same rows.
std::string_view preview_search_condition(PreviewSearchPlan plan, PreviewSearchUse use);

}  // namespace tavrinel::store
