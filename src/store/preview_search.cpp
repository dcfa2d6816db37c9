// Turns a LIKE pattern into the trigrams every matching preview must hold, and picks between
// reading the trigram hits and testing every row. The trigram index folds case over all of
// Unicode, the LIKE over ASCII only, so the hits are a superset and the LIKE stays the judge.
#include "store/preview_search.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "common/utf8.h"

namespace tavrinel::store {
namespace {

// The superset holds for any subset of the trigrams; a long pattern needs no more than these.
constexpr std::size_t kMaxTrigrams = 64;

// Counting by candidates reads each hit by id: four to five times the cost of an entry of the
// index of unlocked previews (measured; the higher figure keeps large counts on the scan). A page
// by candidates also sorts them (about eight rows of a walk in list order).
constexpr double kCandidateCountCost = 5.0;
constexpr double kCandidatePageCost = 8.0;

// The count tests each preview in the index of unlocked previews and never reads the table.
// Elsewhere "+is_locked" keeps that index out, so the page walks the list order and candidates
// are read by id.
constexpr std::string_view kScanCountCondition = "is_locked = 0 AND text_preview LIKE ?1";
constexpr std::string_view kScanPageCondition = "text_preview LIKE ?1 AND +is_locked = 0";
constexpr std::string_view kCandidateCondition =
    "id IN (SELECT rowid FROM clips_trigram WHERE clips_trigram MATCH ?2) AND text_preview "
    "LIKE ?1 AND +is_locked = 0";

void append_quoted(std::string& match, std::string_view term) {
    if (!match.empty())
        match.push_back(' ');
    match.push_back('"');
    for (char c : term) {
        if (c == '"')
            match.push_back('"');
        match.push_back(c);
    }
    match.push_back('"');
}

Result<std::int64_t> read_total(sqlite::Statement& statement) {
    TAVRINEL_TRY(const bool row, statement.step());
    if (!row)
        return fail("Query returned no rows");
    return statement.read_int64("total");
}

}  // namespace

std::optional<std::string> preview_trigram_match(std::string_view pattern) {
    // SQLite reads the pattern as a C string: nothing after a NUL takes part in the LIKE.
    pattern = pattern.substr(0, pattern.find('\0'));
    std::set<std::string> seen;
    std::string match;
    std::size_t start = 0;
    while (start <= pattern.size() && seen.size() < kMaxTrigrams) {
        std::size_t end = pattern.find_first_of("%_", start);
        if (end == std::string_view::npos)
            end = pattern.size();
        Result<std::u32string> run = decode_utf8(pattern.substr(start, end - start));
        if (!run)
            return std::nullopt;
        for (std::size_t i = 0; i + 3 <= run->size() && seen.size() < kMaxTrigrams; ++i) {
            std::string trigram;
            for (std::size_t k = i; k < i + 3; ++k)
                append_utf8(trigram, (*run)[k]);
            if (seen.insert(trigram).second)
                append_quoted(match, trigram);
        }
        start = end + 1;
    }
    if (match.empty())
        return std::nullopt;
    return match;
}

Result<PreviewSearchPlans> choose_preview_search_plans(sqlite::Connection& connection,
                                                       const std::optional<std::string>& match,
                                                       std::int64_t rows_needed) {
    if (!match)
        return PreviewSearchPlans{};
    // The span of ids bounds the number of rows from above in two index seeks; rows removed
    // since only make it larger.
    TAVRINEL_TRY(sqlite::Statement span,
                 connection.prepare("SELECT COALESCE((SELECT max(id) FROM clips) - (SELECT min(id) "
                                    "FROM clips) + 1, 0) AS total"));
    TAVRINEL_TRY(const std::int64_t rows, read_total(span));
    const double table = static_cast<double>(rows);
    const double count_cap = table / kCandidateCountCost;
    // Walking reads about rows_needed * rows / C rows when C rows match, spread evenly.
    const double page_cap = std::sqrt(static_cast<double>(std::max<std::int64_t>(rows_needed, 1)) *
                                      table / kCandidatePageCost);
    // No more hits than rows can exist, so the count never needs to go past the table.
    const auto cap =
        static_cast<std::int64_t>(std::ceil(std::min(std::max(count_cap, page_cap), table))) + 1;
    TAVRINEL_TRY(sqlite::Statement hits_query,
                 connection.prepare("SELECT COUNT(*) AS total FROM (SELECT rowid FROM "
                                    "clips_trigram WHERE clips_trigram MATCH ?1 LIMIT ?2)"));
    TAVRINEL_CHECK(hits_query.bind_text(1, *match));
    TAVRINEL_CHECK(hits_query.bind_int64(2, cap + 1));
    TAVRINEL_TRY(const std::int64_t hit_count, read_total(hits_query));
    const auto hits = static_cast<double>(hit_count);
    PreviewSearchPlans plans;
    if (hits <= count_cap)
        plans.count = PreviewSearchPlan::kCandidates;
    if (hits <= page_cap)
        plans.page = PreviewSearchPlan::kCandidates;
    return plans;
}

std::string_view preview_search_condition(PreviewSearchPlan plan, PreviewSearchUse use) {
    if (plan == PreviewSearchPlan::kCandidates)
        return kCandidateCondition;
    return use == PreviewSearchUse::kCount ? kScanCountCondition : kScanPageCondition;
}

}  // namespace tavrinel::store
