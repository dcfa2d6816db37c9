// Speed of the clip store's hot paths on histories of 1,000, 10,000 and 100,000 clips: save
// (new and duplicate content), the first page, searches that match few, many or no clips, one
// detail, start-up, and the first start after an upgrade that backfills hashes.
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>

#include "common/utc_time.h"
#include "platform/linux/posix_system_io.h"
#include "store/clip_database.h"
#include "store/clip_database_keeper.h"
#include "store/clip_queries.h"
#include "store/save_clip.h"
#include "support/temp_folder.h"

namespace tavrinel::store {
namespace {

constexpr std::array<const char*, 48> kWords = {
    "meeting", "invoice",  "project", "deadline", "review",  "server",   "customer", "budget",
    "report",  "schedule", "update",  "design",   "release", "feature",  "database", "query",
    "network", "password", "account", "support",  "ticket",  "contract", "payment",  "summary",
    "draft",   "weekly",   "monthly", "address",  "phone",   "travel",   "booking",  "hotel",
    "flight",  "recipe",   "garden",  "holiday",  "photo",   "music",    "article",  "chapter",
    "notes",   "agenda",   "minutes", "feedback", "launch",  "metrics",  "quarter",  "office"};

constexpr std::array<const char*, 8> kApps = {"Firefox", "Code",        "Terminal", "Slack",
                                              "Writer",  "Thunderbird", "Files",    "Notes"};

// Realistic mixed history: sentences of 3 to 80 words, some links, a few with HTML, 1% favorites,
// times spread over a year, source applications from a short list.
void fill_store(const std::filesystem::path& db, int count) {
    // The generator is seeded with count, so each size gives the same history on every run.
    // Changing the order of random draws below changes the data.
    std::mt19937 random(static_cast<unsigned>(count));
    // The index range is 0 to 47 for the 48 words. The same pattern gives 0 to 7 for kApps.
    std::uniform_int_distribution<int> word(0, kWords.size() - 1);
    std::uniform_int_distribution<int> length(3, 80);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> app(0, kApps.size() - 1);
    auto connection = open_clip_database(db);
    // An immediate transaction holds every insert until the commit at the end.
    auto transaction = sqlite::Transaction::begin(*connection, sqlite::TransactionKind::kImmediate);
    auto insert = connection->prepare(
        "INSERT INTO clips (content_type, text_preview, raw_data, rich_text_html, is_favorite, "
        "created_at, content_hash, copied_from_app) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    const SystemTime start = *parse_utc_time("2024-01-01 00:00:00");
    for (int i = 0; i < count; ++i) {
        std::string text;
        // About one row in ten is a link. Its text is built from one word and the row number.
        const bool link = percent(random) < 10;
        if (link) {
            text = "https://example.com/" +
                   std::string(kWords[static_cast<std::size_t>(word(random))]) + "/" +
                   std::to_string(i);
        } else {
            const int words = length(random);
            for (int w = 0; w < words; ++w) {
                // About 8% of word gaps are line breaks, so previews span several lines.
                if (w > 0)
                    text += percent(random) < 8 ? "\n" : " ";
                text += kWords[static_cast<std::size_t>(word(random))];
            }
            // The "#i" suffix makes every text unique. It also gives the rare search "4242" a
            // handful of prefix hits.
            text += " #" + std::to_string(i);
        }
        std::optional<std::string> html;
        // About 5% of non-link rows get an HTML copy.
        if (!link && percent(random) < 5)
            html = "<p>" + text + "</p>";
        auto clip = build_text_clip(text, link ? "url" : "text", html, std::nullopt, std::nullopt);
        // The favorite flag is set when percent draws 0, which is 1 in 100. created_at is start
        // plus 31,536,000·i/count seconds. For example, with count 1000 and i 500, that is
        // 15,768,000 seconds.
        insert->reset();
        (void)insert->bind_text(1, clip->content_type);
        (void)insert->bind_text(2, clip->text_preview);
        (void)insert->bind_blob(3, clip->raw_data);
        (void)insert->bind_optional_text(4, clip->rich_text_html);
        (void)insert->bind_int64(5, percent(random) == 0 ? 1 : 0);
        (void)insert->bind_text(
            6, format_utc_time(start + std::chrono::seconds(31'536'000LL * i / count)));
        (void)insert->bind_text(7, clip->content_hash);
        (void)insert->bind_text(8, kApps[static_cast<std::size_t>(app(random))]);
        (void)insert->run();
    }
    (void)transaction->commit();
}

// One store per size, built on first use in a temporary folder removed at exit. Each is kept
// open by a keeper connection, as the running program keeps its store.
class StoreCache {
  public:
    const std::filesystem::path& store(int count) {
        auto found = stores_.find(count);
        if (found != stores_.end())
            return found->second;
        const auto db = root_ / ("clips-" + std::to_string(count) + ".db");
        (void)init_clip_database(tavrinel::platform::native_system_io(), db);
        // init_clip_database creates the schema before the fill and runs again on the filled file.
        fill_store(db, count);
        (void)init_clip_database(tavrinel::platform::native_system_io(), db);
        // If the keeper fails to open, the store is still returned, just without a held
        // connection.
        if (auto keeper = ClipDatabaseKeeper::open(db); keeper.ok())
            keepers_.emplace(count, std::move(*keeper));
        return stores_.emplace(count, db).first->second;
    }

  private:
    // Declared first: the keepers close their connections before the folder goes.
    test::TempFolder root_;
    std::map<int, std::filesystem::path> stores_;
    std::map<int, ClipDatabaseKeeper> keepers_;
};

// SkipWithError marks the benchmark as failed. The range-for loop then ends at its next check.
void check(benchmark::State& state, bool ok, const std::string& what) {
    if (!ok)
        state.SkipWithError(what.c_str());
}

// Stores are built lazily inside each lambda, before its loop, so filling a history is never
// timed. The lambdas capture cache by reference, so it must outlive RunSpecifiedBenchmarks.
void register_all(StoreCache& cache) {
    const std::array<int, 3> sizes = {1'000, 10'000, 100'000};
    for (int size : sizes) {
        benchmark::RegisterBenchmark("list_clips/first_200",
                                     [&cache, size](benchmark::State& s) {
                                         const auto& db = cache.store(size);
                                         ListClipsOptions options;
                                         options.limit = 200;
                                         for (auto _ : s) {
                                             auto list = list_clips(db, options);
                                             // Exactly 200 rows are required. The smallest history
                                             // has 1,000 rows.
                                             check(s, list.ok() && list->size() == 200,
                                                   "list_clips failed");
                                         }
                                     })
            ->Arg(size)
            ->Unit(benchmark::kMillisecond);

        // A rare term (a clip number: a handful of prefix hits), a frequent word, a term
        // that matches nothing, two frequent words, an application-name match, and the first
        // one and two letters a person types.
        const std::array<std::pair<const char*, const char*>, 7> searches = {{
            {"rare", "4242"},
            {"frequent", "meeting"},
            {"nothing", "xylophone"},
            {"two_words", "invoice dead"},
            {"app_name", "Thunder"},
            {"one_letter", "m"},
            {"two_letters", "me"},
        }};
        for (const auto& [name, text] : searches) {
            benchmark::RegisterBenchmark(
                (std::string("list_clips/search_") + name).c_str(),
                [&cache, size, text = std::string(text)](benchmark::State& s) {
                    const auto& db = cache.store(size);
                    ListClipsOptions options;
                    options.limit = 200;
                    options.search = text;
                    std::size_t rows = 0;
                    for (auto _ : s) {
                        auto list = list_clips(db, options);
                        check(s, list.ok(), "search failed");
                        // rows keeps the size of the last iteration's result.
                        rows = list.ok() ? list->size() : 0;
                    }
                    s.counters["rows"] = static_cast<double>(rows);
                })
                ->Arg(size)
                ->Unit(benchmark::kMillisecond);
        }

        benchmark::RegisterBenchmark("get_clip_detail",
                                     [&cache, size](benchmark::State& s) {
                                         const auto& db = cache.store(size);
                                         for (auto _ : s) {
                                             // Reads the row with id size/2, for example 5000 on
                                             // the 10,000 history.
                                             auto detail = get_clip_detail(db, size / 2);
                                             check(s, detail.ok(), "detail failed");
                                         }
                                     })
            ->Arg(size)
            ->Unit(benchmark::kMillisecond);

        benchmark::RegisterBenchmark(
            "save_captured_clip/duplicate",
            [&cache, size](benchmark::State& s) {
                const auto& db = cache.store(size);
                // Loads row size/3, such as 333 on the 1,000 history. Each iteration then saves
                // that exact text again.
                auto stored = load_clip_by_id(db, size / 3);
                const std::string text(stored->raw_data.begin(), stored->raw_data.end());
                for (auto _ : s) {
                    auto saved = save_captured_clip(
                        db, *build_clipboard_text_clip(text, std::nullopt), false);
                    check(s, saved.ok(), "save failed");
                }
            })
            ->Arg(size)
            ->Unit(benchmark::kMillisecond);

        benchmark::RegisterBenchmark(
            "save_captured_clip/new",
            [&cache, size](benchmark::State& s) {
                const auto& db = cache.store(size);
                // next makes every iteration's text new. The added rows stay in the cached store,
                // so later benchmarks of the same size see a larger history.
                int next = 0;
                for (auto _ : s) {
                    auto clip = build_clipboard_text_clip(
                        "freshly copied text number " + std::to_string(next++) + " for the bench",
                        std::nullopt);
                    clip->copied_from_app = "Editor";
                    auto saved = save_captured_clip(db, *clip, false);
                    check(s, saved.ok(), "save failed");
                }
            })
            ->Arg(size)
            ->Unit(benchmark::kMillisecond);

        // The first start after an upgrade: nine rows in ten have no hash yet. Each run
        // starts from a copy of that file.
        benchmark::RegisterBenchmark(
            "init_clip_database/upgrade_backfill",
            [&cache, size](benchmark::State& s) {
                const auto& db = cache.store(size);
                // Each size gets its own scratch folder beside the cached store.
                const auto upgraded = db.parent_path() / ("upgraded-" + std::to_string(size));
                for (auto _ : s) {
                    // Copying and preparing the file is paused, so only init_clip_database is
                    // timed.
                    s.PauseTiming();
                    std::filesystem::remove_all(upgraded);
                    std::filesystem::create_directories(upgraded);
                    const auto copy = upgraded / "clips.db";
                    {
                        // VACUUM INTO writes a separate copy. The scoped blocks close both
                        // connections before the timed init.
                        auto source = open_clip_database(db);
                        (void)source->execute("VACUUM INTO '" + copy.string() + "'");
                    }
                    {
                        // Clears the hash on every row whose id is not a multiple of 10. Rows 10,
                        // 20 and so on keep theirs.
                        auto target = open_clip_database(copy);
                        (void)target->execute(
                            "UPDATE clips SET content_hash = '' WHERE id % 10 <> 0");
                    }
                    s.ResumeTiming();
                    // Each of the three iterations runs init on a freshly blanked copy.
                    check(s, init_clip_database(tavrinel::platform::native_system_io(), copy).ok(),
                          "init failed");
                }
            })
            ->Arg(size)
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);

        benchmark::RegisterBenchmark(
            "init_clip_database",
            [&cache, size](benchmark::State& s) {
                const auto& db = cache.store(size);
                // Runs init on a store that is already initialized, measuring a start-up with no
                // upgrade work.
                for (auto _ : s)
                    check(s, init_clip_database(tavrinel::platform::native_system_io(), db).ok(),
                          "init failed");
            })
            ->Arg(size)
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace
}  // namespace tavrinel::store

int main(int argc, char** argv) {
    // cache lives until main returns, so the temporary folder and keepers outlive every benchmark.
    tavrinel::store::StoreCache cache;
    tavrinel::store::register_all(cache);
    benchmark::Initialize(&argc, argv);
    // Any argument the library did not recognize ends the run with status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
